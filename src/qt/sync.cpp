// The window in line with the form, and the user's actions into it.
#include "qt/mainwindow.h"

#include <QAccessible>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

#include <algorithm>
#include <optional>
#include <utility>

#include "qt/convert.h"
#include "qt/fonts.h"
#include "qt/keys.h"
#include "qt/plotbox.h"

namespace window::qt {

namespace {

// A palette that paints a widget as disabled although Qt has it enabled.
QPalette disabledLook(QPalette palette) {
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
        const auto role = static_cast<QPalette::ColorRole>(r);
        const QBrush disabled = palette.brush(QPalette::Disabled, role);
        palette.setBrush(QPalette::Active, role, disabled);
        palette.setBrush(QPalette::Inactive, role, disabled);
    }
    return palette;
}

bool isUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

}  // namespace

void MainWindow::refresh() {
    const bool wasSyncing = std::exchange(syncing_, true);
    const ChangeTracker::Changes changes = tracker_.look();
    if (changes.caption) setWindowTitle(qs(form_.Caption));
    for (const ChangeTracker::ControlChange& change : changes.controls) {
        const auto it = byControl_.constFind(change.control);
        if (it != byControl_.constEnd()) sync(entries_[*it], change);
    }
    if (plot_) syncPlot(*plot_);
    if (plot_ && changes.cursor) {
        const std::optional<Form1::CursorMark> mark = form_.cursorMark();
        static_cast<PlotCanvas*>(plot_->input)
            ->setMark(mark ? QPointF(mark->column, mark->row) : QPointF(),
                      mark ? qs(mark->label) : QString());
    }
    syncFocus();
    // What was said stays on the control only while it has the focus.
    if (saidOn_ && saidOn_ != form_.focus()) announce({});
    if (changes.said) announce(form_.announcement());
    syncCommands();
    syncing_ = wasSyncing;
}

void MainWindow::sync(Entry& entry, const ChangeTracker::ControlChange& change) {
    switch (entry.control->kind) {
        case Kind::TextBox: {
            const auto& box = static_cast<const TextBox&>(*entry.control);
            if (change.text) static_cast<QLineEdit*>(entry.widget)->setText(qs(box.Text));
            if (change.selection) showSelection(entry);
            break;
        }
        case Kind::Label: {
            if (!change.caption) break;
            auto* label = static_cast<QLabel*>(entry.widget);
            label->setText(qs(static_cast<const Label&>(*entry.control).Caption));
            // The left and top edges stay.
            label->resize(labelSize(*label, *entry.item, placed(*entry.item).size()));
            break;
        }
        case Kind::OptionButton:
            if (change.value)
                static_cast<QRadioButton*>(entry.widget)
                    ->setChecked(static_cast<const OptionButton&>(*entry.control).Value);
            break;
        case Kind::CheckBox:
            if (change.value)
                static_cast<QCheckBox*>(entry.widget)
                    ->setChecked(static_cast<const CheckBox&>(*entry.control).Value == 1);
            break;
        default:
            break;
    }
    if (change.enabled || change.held) syncEnabled(entry, Controls::enabledFlag(*entry.control));
}

void MainWindow::syncPlot(Entry& entry) {
    // The trace is rasterised at the resolution the plot shows it at as well: the
    // window's scale times the screen's ratio.
    form_.setPlotRatio(scale_ * entry.input->devicePixelRatioF());
    static_cast<PlotCanvas*>(entry.input)->setDrawing(form_.dibu);
}

void MainWindow::syncEnabled(Entry& entry, bool own) {
    // Qt would move the focus off a disabled widget; a control the form keeps the
    // focus on stays enabled in Qt and is only painted disabled.
    const bool hold = form_.holdsFocusWhileDisabled(*entry.control);
    if (hold != entry.widget->property(kHeldProperty).toBool()) {
        entry.widget->setProperty(kHeldProperty, hold);
        entry.widget->setPalette(hold ? disabledLook(entry.widget->palette()) : QPalette());
    }
    entry.widget->setEnabled(own || hold);
}

void MainWindow::showFocus() {
    // The control with the focus always shows the style's focus indicator. Qt shows
    // it only after a Tab or a shortcut that Qt itself handled, and clears the mark
    // when the window is shown or activated; here the form moves the focus.
    if (testAttribute(Qt::WA_KeyboardFocusChange)) return;
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (QWidget* focus = focusWidget()) focus->update();
    if (auto* canvas = dynamic_cast<PlotCanvas*>(focusWidget())) canvas->parentWidget()->update();
}

void MainWindow::announce(const std::string& text) {
    const auto changed = [](const Control* control, QWidget* widget) {
        if (!control || !widget) return;
        QAccessibleEvent event(widget, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    };
    const Control* on = form_.focus();
    QWidget* widget = on ? inputWidget(*on) : nullptr;
    const QString words = qs(text);
    // A screen reader says a description only when it differs from the one it had.
    if (saidOn_ && (saidOn_ != on || said_ == words)) {
        const Control* before = std::exchange(saidOn_, nullptr);
        said_.clear();
        changed(before, inputWidget(*before));
    }
    if (!widget || words.isEmpty()) return;
    saidOn_ = on;
    said_ = words;
    changed(on, widget);
}

QString MainWindow::describe(const Control& control) const {
    if (&control == saidOn_) return said_;
    if (control.kind == Kind::PictureBox) return qs(form_.plotDescription());
    return {};
}

void MainWindow::syncFocus() {
    showFocus();
    Control* focus = form_.focus();
    QWidget* wanted = focus ? inputWidget(*focus) : nullptr;
    if (!wanted || focusWidget() == wanted) return;
    // Not a Tab reason: a line edit would select all of its text by itself.
    wanted->setFocus(Qt::OtherFocusReason);
    // The box that had the focus dropped its selection, as a box without the focus
    // shows none; the box that takes it shows the form's.
    if (focus->kind == Kind::TextBox) showSelection(entries_[byWidget_.value(wanted)]);
}

void MainWindow::showSelection(Entry& entry) {
    const auto& box = static_cast<const TextBox&>(*entry.control);
    auto* edit = static_cast<QLineEdit*>(entry.widget);
    const QString text = edit->text();
    const int start = utf16Index(text, box.sel.start);
    const int end = utf16Index(text, box.sel.start + box.sel.length);
    // A box without the focus shows its caret's place (which part of a long text is
    // in view) and no selection.
    if (end > start && form_.focus() == &box)
        edit->setSelection(start, end - start);
    else
        edit->setCursorPosition(start);
}

void MainWindow::handBackSelection(Entry& entry, const QLineEdit& edit) {
    auto& box = static_cast<TextBox&>(*entry.control);
    if (syncing_) return;
    if (form_.select(box, selectionOf(edit))) tracker_.shown(box);
}

void MainWindow::pasteClipboard(TextBox& box) {
    act([&] { form_.edit(box, EditCommand::Paste); });
}

void MainWindow::assistivePress(Control& control) {
    act([&] { form_.click(control); });
}

void MainWindow::assistiveFocus(Control& control) {
    act([&] { form_.giveFocus(control); });
}

// Inside an action: the box takes the focus and the selection an assistive technology
// asked for, in the form's characters; the length of that selection, or nothing when
// the box cannot take the focus.
std::optional<std::size_t> MainWindow::selectForAssistive(TextBox& box, int start, int end) {
    form_.giveFocus(box);
    if (form_.focus() != &box) return std::nullopt;
    const QString shown = qs(box.Text);
    const std::size_t from = codePoints(shown, std::min(start, end));
    const std::size_t to = codePoints(shown, std::max(start, end));
    form_.select(box, {from, to - from});
    return to - from;
}

void MainWindow::assistiveReplace(TextBox& box, int start, int end, const QString& text) {
    act([&] {
        const std::optional<std::size_t> selected = selectForAssistive(box, start, end);
        if (!selected) return;
        if (text.isEmpty()) {
            if (*selected > 0) form_.keyPress(8);
            return;
        }
        for (const char32_t u : text.toUcs4()) form_.keyPress(cp1252Code(u));
    });
}

void MainWindow::assistiveSelect(TextBox& box, int start, int end) {
    act([&] { selectForAssistive(box, start, end); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        if (static_cast<const QKeyEvent&>(*event).key() == Qt::Key_Alt)
            showAccessKeys(event->type() == QEvent::KeyPress);
    }
    if (!isUserInput(event->type())) return false;
    // Only the widgets of the controls are watched.
    const auto it = byWidget_.constFind(static_cast<const QWidget*>(watched));
    if (it == byWidget_.constEnd()) return false;
    // No user action enters while a handler runs.
    if (form_.busy()) return true;
    Entry& entry = entries_[*it];
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // An access key is the form's, and a command's and the zoom's keys the window's: the
            // key press comes to this filter instead of running the button's own mnemonic or a
            // box's own shortcut.
            switch (keyUse(chordOf(static_cast<const QKeyEvent&>(*event))).kind) {
                case KeyUse::Kind::AccessKey:
                case KeyUse::Kind::Command:
                case KeyUse::Kind::Zoom:
                    event->accept();
                    return true;
                default:
                    return false;
            }
        case QEvent::Shortcut:
            if (entry.control->kind == Kind::CommandButton)
                act([&] { form_.alt(static_cast<CommandButton&>(*entry.control).accessKey()); });
            return true;
        case QEvent::KeyPress:
            return keyPress(entry, static_cast<QKeyEvent&>(*event));
        case QEvent::KeyRelease:
            return entry.control->kind != Kind::TextBox;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return mousePress(entry, static_cast<QMouseEvent&>(*event));
        case QEvent::MouseButtonRelease:
            if (entry.input == pressed_) {
                pressed_ = nullptr;
                return false;
            }
            return true;
        case QEvent::MouseMove:
            return mouseMove(entry, static_cast<QMouseEvent&>(*event));
        case QEvent::ContextMenu:
            // The keyboard's menu comes as its key (keyPress), on every platform alike.
            if (static_cast<QContextMenuEvent&>(*event).reason() == QContextMenuEvent::Keyboard)
                return true;
            if (entry.control->kind == Kind::TextBox)
                boxMenu(static_cast<TextBox&>(*entry.control),
                        static_cast<QContextMenuEvent&>(*event).globalPos());
            else if (entry.control->kind == Kind::PictureBox)
                plotMenu(static_cast<QContextMenuEvent&>(*event).globalPos());
            return true;
        case QEvent::InputMethod:
            // A character composed by an input method is typed like any other.
            if (entry.control->kind == Kind::TextBox) {
                const QString text = static_cast<QInputMethodEvent&>(*event).commitString();
                for (const char32_t u : text.toUcs4()) act([&] { form_.keyPress(cp1252Code(u)); });
            }
            return true;
        default:
            return true;  // the wheel and drops: nothing here takes them
    }
}

bool MainWindow::keyPress(Entry& entry, QKeyEvent& event) {
    if (form_.busy()) return true;
    const KeyResult key = form_.key(chordOf(event));
    switch (key.left) {
        case KeyLeft::BoxEdits:
            // The box moves its caret and selection, or deletes, by itself.
            if (entry.control->kind == Kind::TextBox && form_.focus() == entry.control)
                return false;
            break;
        case KeyLeft::Menu:
            // The menu key and Shift+F10 open the focused control's menu here (the
            // context menu event a platform makes of the menu key is dropped).
            refresh();
            focusMenu();
            return true;
        case KeyLeft::Command:
            run(static_cast<Command>(key.use.code));
            return true;
        case KeyLeft::Zoom:
            zoom(key.use.code);
            return true;
        case KeyLeft::Launch:
            run(static_cast<LaunchCommand>(key.use.code));
            return true;
        case KeyLeft::Nothing:
        case KeyLeft::Platform:
        case KeyLeft::Clipboard:
            break;
    }
    refresh();
    return true;
}

bool MainWindow::mousePress(Entry& entry, QMouseEvent& event) {
    if (entry.control->kind == Kind::PictureBox && event.button() == Qt::LeftButton) {
        // At a point: the plot's cursor goes to the place nearest it (the form's rule).
        const QPointF at = drawingPoint(event.position());
        act([&] { form_.clickPlot(form_.dibu.userX(at.x()), form_.dibu.userY(at.y())); });
        return true;
    }
    if (entry.control->kind != Kind::TextBox) {
        if (event.button() == Qt::LeftButton) act([&] { form_.click(*entry.control); });
        return true;
    }
    auto& box = static_cast<TextBox&>(*entry.control);
    if (event.button() == Qt::RightButton) {
        // The box takes the focus for its menu; the selection of a box that has it stays.
        if (form_.focus() != &box) act([&] { form_.click(box); });
        return true;
    }
    if (event.button() != Qt::LeftButton) return true;
    const int shown = form_.messagesShown();
    act([&] { form_.click(box); });
    // The box places its caret where the user pressed and drags a selection from
    // there, unless the focus went elsewhere or a message box came in between.
    if (form_.focus() != &box || form_.messagesShown() != shown) return true;
    pressed_ = entry.input;
    return false;
}

bool MainWindow::mouseMove(Entry& entry, QMouseEvent& event) {
    if (entry.control->kind == Kind::PictureBox) {
        const QPointF at = drawingPoint(event.position());
        act([&] {
            form_.mouseMove(*entry.control, form_.dibu.userX(at.x()), form_.dibu.userY(at.y()));
        });
        return true;
    }
    if (entry.input == pressed_ && (event.buttons() & Qt::LeftButton))
        return false;  // a selection drag
    act([&] { form_.mouseMove(*entry.control); });
    return true;
}

void MainWindow::mouseMoveEvent(QMouseEvent*) {
    // Only the bare background and its lines get here: every control's own moves
    // end in the event filter.
    act([&] { form_.mouseMove(form_.c.FORM1); });
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    // A click on the background (or a line) is the window's, which takes none.
    if (event->button() == Qt::LeftButton) act([&] { form_.click(form_.c.FORM1); });
    event->accept();
}

}  // namespace window::qt
