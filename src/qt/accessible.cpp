#include "qt/accessible.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>

#include "qt/mainwindow.h"
#include "qt/plotbox.h"

namespace window::qt {

namespace {

QAccessible::Role roleOf(Kind kind) {
    switch (kind) {
        case Kind::TextBox:
            return QAccessible::EditableText;
        case Kind::CommandButton:
            return QAccessible::Button;
        case Kind::OptionButton:
            return QAccessible::RadioButton;
        case Kind::CheckBox:
            return QAccessible::CheckBox;
        case Kind::PictureBox:
            return QAccessible::Graphic;
        case Kind::Frame:
            return QAccessible::Grouping;
        default:
            return QAccessible::Client;
    }
}

// A control that takes the focus: its role, its state as the form has it, and its
// actions, which go to the form.
class ControlAccessible : public QAccessibleWidget {
  public:
    ControlAccessible(QWidget* widget, MainWindow& window, Control& control)
        : QAccessibleWidget(widget, roleOf(control.kind)), window_(window), control_(control) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // A widget kept enabled for the focus it holds is disabled in the form.
        const bool reachable = Controls::reachable(control_);
        s.disabled = !reachable;
        s.focusable = Controls::canFocus(control_);
        if (control_.kind == Kind::OptionButton) {
            s.checkable = true;
            s.checked = static_cast<const OptionButton&>(control_).Value;
        } else if (control_.kind == Kind::CheckBox) {
            s.checkable = true;
            s.checked = static_cast<const CheckBox&>(control_).Value == 1;
        }
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (control_.kind == Kind::CommandButton) {
            const auto& button = static_cast<const CommandButton&>(control_);
            // "&Calcular" reads "Calcular", with the access key Alt+C.
            if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
                return QString::fromUtf8(button.caption.data(), qsizetype(button.caption.size()))
                    .remove(QLatin1Char('&'));
            if (t == QAccessible::Accelerator)
                return QStringLiteral("Alt+") + QChar::fromLatin1(button.accessKey()).toUpper();
        }
        if (t == QAccessible::Description) {
            const QString said = window_.describe(control_);
            if (!said.isEmpty()) return said;
        }
        if (control_.kind == Kind::CheckBox && t == QAccessible::Name &&
            widget()->accessibleName().isEmpty())
            return static_cast<QAbstractButton*>(widget())->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        QStringList names;
        if (Controls::reachable(control_)) {
            switch (control_.kind) {
                case Kind::CommandButton:
                    names << pressAction();
                    break;
                case Kind::OptionButton:
                    names << toggleAction();
                    break;
                case Kind::CheckBox:
                    names << toggleAction() << pressAction();
                    break;
                default:
                    break;
            }
        }
        if (Controls::canFocus(control_)) names << setFocusAction();
        return names;
    }

    void doAction(const QString& name) override {
        if (!actionNames().contains(name)) return;
        if (name == setFocusAction())
            window_.assistiveFocus(control_);
        else
            window_.assistivePress(control_);  // press or toggle: a click
    }

    QStringList keyBindingsForAction(const QString& name) const override {
        if (control_.kind == Kind::CommandButton && name == pressAction())
            return {text(QAccessible::Accelerator)};
        return {};
    }

  protected:
    MainWindow& window_;
    Control& control_;
};

// A text box: its text, caret and selection as the box shows them; its editing
// as the user's.
class BoxAccessible : public ControlAccessible,
                      public QAccessibleTextInterface,
                      public QAccessibleEditableTextInterface {
  public:
    BoxAccessible(QLineEdit* edit, MainWindow& window, TextBox& box)
        : ControlAccessible(edit, window, box), box_(box) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface && !box_.Locked)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return ControlAccessible::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State s = ControlAccessible::state();
        s.editable = !box_.Locked;
        s.readOnly = box_.Locked;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return edit()->text();
        return ControlAccessible::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value) return;
        window_.assistiveReplace(box_, 0, int(edit()->text().size()), text);
    }

    // --- Reading ------------------------------------------------------------------
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !edit()->hasSelectedText()) return;
        *start = edit()->selectionStart();
        *end = *start + edit()->selectionLength();
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    QString text(int start, int end) const override {
        return edit()->text().mid(start, end - start);
    }
    int characterCount() const override { return int(edit()->text().size()); }
    QRect characterRect(int offset) const override {
        // From the caret's place on screen, by the advances of the text between them
        // (UTF-16 offsets, pixels).
        const QString text = edit()->text();
        if (offset < 0 || offset >= text.size()) return {};
        const QFontMetrics fm(edit()->font());
        const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int x = caret.x() + fm.horizontalAdvance(text.left(offset)) -
                      fm.horizontalAdvance(text.left(edit()->cursorPosition()));
        const QRect r(x, caret.y(), fm.horizontalAdvance(text.mid(offset, 1)), caret.height());
        return QRect(edit()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }
    // The box scrolls only to show its caret, by the form's rules.
    void scrollToSubstring(int, int) override {}

    // --- Caret and selection: placed as the user places them ------------------------
    void addSelection(int start, int end) override { window_.assistiveSelect(box_, start, end); }
    void setSelection(int, int start, int end) override {
        window_.assistiveSelect(box_, start, end);
    }
    void removeSelection(int) override {
        window_.assistiveSelect(box_, edit()->cursorPosition(), edit()->cursorPosition());
    }
    void setCursorPosition(int position) override {
        window_.assistiveSelect(box_, position, position);
    }

    // --- Editing: typed over, as the user types -----------------------------------
    void deleteText(int start, int end) override { window_.assistiveReplace(box_, start, end, {}); }
    void insertText(int offset, const QString& text) override {
        window_.assistiveReplace(box_, offset, offset, text);
    }
    void replaceText(int start, int end, const QString& text) override {
        window_.assistiveReplace(box_, start, end, text);
    }

  private:
    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
    TextBox& box_;
};

// The plot: the drawing area that takes the focus, with the sunken border around it
// as part of the same object (its place is the whole box), a child of the box's own
// parent. The border's widget is no object of its own to assistive technologies.
class PlotAccessible : public ControlAccessible {
  public:
    PlotAccessible(PlotCanvas* canvas, MainWindow& window, Control& control)
        : ControlAccessible(canvas, window, control) {}

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(box()->parentWidget());
    }
    QRect rect() const override { return QRect(box()->mapToGlobal(QPoint(0, 0)), box()->size()); }

  private:
    QWidget* box() const { return widget()->parentWidget(); }
};

// A widget whose children may hold the plot: the plot's border widget is replaced by
// the plot's own object, at its place in the order.
class ParentAccessible : public QAccessibleWidget {
  public:
    ParentAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessibleInterface* child(int index) const override {
        QAccessibleInterface* c = QAccessibleWidget::child(index);
        if (auto* box = c ? dynamic_cast<PlotBox*>(c->object()) : nullptr)
            return QAccessible::queryAccessibleInterface(box->canvas());
        return c;
    }
    int indexOfChild(const QAccessibleInterface* c) const override {
        if (auto* canvas = c ? dynamic_cast<PlotCanvas*>(c->object()) : nullptr)
            return QAccessibleWidget::indexOfChild(
                QAccessible::queryAccessibleInterface(canvas->parentWidget()));
        return QAccessibleWidget::indexOfChild(c);
    }
};

}  // namespace

QAccessibleInterface* accessibleFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    auto* window = dynamic_cast<MainWindow*>(widget->window());
    if (!window) return nullptr;
    // The window: a frame with its caption as its name.
    if (widget == window) return new ParentAccessible(widget, QAccessible::Window);
    Control* control = window->control(widget);
    if (!control) return nullptr;
    if (control->kind == Kind::Frame && window->widget(control->fullName()) == widget)
        return new ParentAccessible(widget, QAccessible::Grouping);
    if (control->tabIndex < 0 || window->inputWidget(*control) != widget) return nullptr;
    if (control->kind == Kind::TextBox) {
        // A box being destroyed is no longer a line edit: it gets no interface.
        auto* edit = qobject_cast<QLineEdit*>(widget);
        if (!edit) return nullptr;
        return new BoxAccessible(edit, *window, static_cast<TextBox&>(*control));
    }
    if (auto* canvas = dynamic_cast<PlotCanvas*>(widget))
        return new PlotAccessible(canvas, *window, *control);
    return new ControlAccessible(widget, *window, *control);
}

}  // namespace window::qt
