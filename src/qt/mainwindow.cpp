#include "qt/mainwindow.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QProgressDialog>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <limits>

#include "qt/accessible.h"
#include "qt/convert.h"
#include "qt/focusstyle.h"
#include "qt/fonts.h"
#include "qt/language.h"
#include "qt/plotbox.h"

namespace window::qt {

namespace {

// On the window while Alt is held: the access keys' underlines show.
constexpr char kAltHeldProperty[] = "balistraAltHeld";

// The controls' style: the application's, with a focus indicator that stands out,
// and the access keys of the buttons underlined only while Alt is held, as the common
// desktops show them by default: "&=" would otherwise read as a triple bar.
class AccessKeyStyle : public FocusStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_UnderlineShortcut)
            return widget && widget->window()->property(kAltHeldProperty).toBool() ? 1 : 0;
        return FocusStyle::styleHint(hint, option, widget, returnData);
    }
};

Qt::Alignment labelAlignment(Align align) {
    switch (align) {
        case Align::Right:
            return Qt::AlignRight | Qt::AlignTop;
        case Align::Center:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case Align::Left:
            break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

}  // namespace

QRect pixelRectOf(const layout::Item& item) {
    const layout::PixelRect r = layout::pixelRect(item);
    return {r.left, r.top, r.width, r.height};
}

QIcon programIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/%1/balistra.png").arg(size), QSize(size, size));
    return icon;
}

void setIconAfterFirstPaint(QWidget& window) {
    class Watcher : public QObject {
      public:
        using QObject::QObject;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                watched->removeEventFilter(this);
                QTimer::singleShot(0, this, [this] {
                    QApplication::setWindowIcon(programIcon());
                    deleteLater();
                });
            }
            return false;
        }
    };
    window.installEventFilter(new Watcher(&window));
}

MainWindow::MainWindow(QWidget* parent) : QWidget(parent), form_(*this) {
    // Assistive technologies reach the controls through the form (accessible.h).
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // The window speaks Spanish, and so do the toolkit's dialogs and buttons.
    installToolkitTranslations();
    // The faces are matched once; every scale sizes them (scale.cpp).
    baseFont_ = windowFont();
    axisFont_ = axisFont();
    setFont(baseFont_);
    // The layout's size is the least; a larger window draws it larger.
    setMinimumSize(layout::pixels(layout::kClientWidth), layout::pixels(layout::kClientHeight));
    resize(minimumSize());
    // Pointer moves over the bare background (and the lines on it) reach the form.
    setMouseTracking(true);
    form_.start();
    build();
    buildCommands();
    placeOnScreen();
    refresh();
    // Qt made interfaces of its own for widgets it announced while they were built,
    // before the factory could know their controls: they go, and the factory makes
    // the window's on the next query.
    std::vector<QObject*> built{this};
    for (const Entry& entry : entries_) built.insert(built.end(), {entry.widget, entry.input});
    for (QObject* object : built)
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

MainWindow::~MainWindow() {
    // The widgets go first, while the form they report to still exists.
    syncing_ = true;
    progress_.reset();
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void MainWindow::build() {
    accessKeyStyle_ = new AccessKeyStyle;
    accessKeyStyle_->setParent(this);
    QHash<QString, QWidget*> frames;
    for (const layout::Item& item : layout::items()) {
        if (item.kind == Kind::Line) continue;  // painted on the background
        Control* control = form_.c.find(item.fullName());
        Q_ASSERT(control);
        QWidget* parent = item.container.empty() ? this : frames.value(qs(item.container));
        Q_ASSERT(parent);
        QWidget* widget = nullptr;
        QWidget* input = nullptr;
        switch (item.kind) {
            case Kind::TextBox: {
                auto& box = static_cast<TextBox&>(*control);
                auto* edit = new QLineEdit(parent);
                edit->setAlignment((box.align == Align::Right ? Qt::AlignRight : Qt::AlignLeft) |
                                   Qt::AlignVCenter);
                edit->setReadOnly(box.Locked);
                edit->setMaxLength(std::numeric_limits<int>::max());
                edit->setAcceptDrops(false);
                // Only what the box does by itself comes back: a key without a
                // character, a click or drag that places the caret.
                const std::size_t index = entries_.size();
                connect(edit, &QLineEdit::textEdited, this,
                        [this, &box, edit](const QString& text) {
                            if (syncing_) return;
                            // The form's rule says whether it takes the text; one it refuses is
                            // set again with the next refresh.
                            if (form_.edited(box, text.toStdString(), selectionOf(*edit)))
                                tracker_.shown(box);
                            else
                                tracker_.forget(box);
                        });
                connect(edit, &QLineEdit::cursorPositionChanged, this,
                        [this, index, edit] { handBackSelection(entries_[index], *edit); });
                connect(edit, &QLineEdit::selectionChanged, this,
                        [this, index, edit] { handBackSelection(entries_[index], *edit); });
                widget = edit;
                break;
            }
            case Kind::Label: {
                auto* label = new QLabel(parent);
                label->setTextFormat(Qt::PlainText);
                label->setAlignment(labelAlignment(item.align));
                label->setWordWrap(item.wordWrap);
                if (item.border) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                if (item.font == layout::FontRole::Axis) label->setFont(axisFont_);
                if (item.font == layout::FontRole::Link) {
                    label->setFont(linkFont(baseFont_));
                    QPalette palette = label->palette();
                    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
                    label->setPalette(palette);
                }
                widget = label;
                break;
            }
            case Kind::CommandButton: {
                auto* button =
                    new QPushButton(qs(static_cast<CommandButton&>(*control).caption), parent);
                button->setAutoDefault(false);
                widget = button;
                break;
            }
            case Kind::OptionButton: {
                // The label beside it names it; optb's own caption does not fit its box.
                // The form keeps the group.
                auto* option =
                    new QRadioButton(qs(static_cast<OptionButton&>(*control).caption), parent);
                option->setAutoExclusive(false);
                widget = option;
                break;
            }
            case Kind::CheckBox:
                widget = new QCheckBox(qs(static_cast<CheckBox&>(*control).caption), parent);
                break;
            case Kind::Frame: {
                auto* frame = new QFrame(parent);
                frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
                frames.insert(qs(item.name), frame);
                widget = frame;
                break;
            }
            case Kind::PictureBox: {
                auto* box = new PlotBox(parent);
                widget = box;
                input = box->canvas();
                break;
            }
            default:
                Q_UNREACHABLE();
        }
        if (!input) input = widget;
        if (item.kind != Kind::Label && item.kind != Kind::Frame) widget->setStyle(accessKeyStyle_);
        widget->setGeometry(placed(item));
        input->setFocusPolicy(control->tabIndex >= 0 ? Qt::TabFocus : Qt::NoFocus);
        if (!control->accessibleName().empty())
            input->setAccessibleName(qs(control->accessibleName()));
        const std::size_t index = entries_.size();
        Entry entry;
        entry.control = control;
        entry.item = &item;
        entry.widget = widget;
        entry.input = input;
        entries_.push_back(std::move(entry));
        byWidget_.insert(widget, index);
        byWidget_.insert(input, index);
        byControl_.insert(control, index);
        widget->installEventFilter(this);
        if (input != widget) input->installEventFilter(this);
    }
    // Labels lie beneath the boxes, buttons, frames and the plot box where they meet.
    for (Entry& entry : entries_) {
        if (entry.control->kind == Kind::Label) entry.widget->lower();
        if (entry.control->kind == Kind::PictureBox) plot_ = &entry;
    }
}

void MainWindow::placeOnScreen() {
    QRect client(layout::pixels(layout::kClientLeft), layout::pixels(layout::kClientTop), width(),
                 height());
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        client.moveLeft(
            std::max(available.left(), std::min(client.left(), available.right() + 1 - width())));
        client.moveTop(
            std::max(available.top(), std::min(client.top(), available.bottom() + 1 - height())));
    }
    setGeometry(client);
}

QWidget* MainWindow::widget(std::string_view fullName) const {
    for (const Entry& entry : entries_)
        if (entry.control->fullName() == fullName) return entry.widget;
    return nullptr;
}

QWidget* MainWindow::inputWidget(const Control& control) const {
    for (const Entry& entry : entries_)
        if (entry.control == &control) return entry.input;
    return nullptr;
}

Control* MainWindow::control(const QWidget* widget) const {
    for (; widget; widget = widget->parentWidget()) {
        const auto it = byWidget_.constFind(widget);
        if (it != byWidget_.constEnd()) return entries_[*it].control;
    }
    return nullptr;
}

bool MainWindow::ownEnabled(const Control& control) const {
    for (const Entry& entry : entries_) {
        if (entry.control != &control) continue;
        return !entry.widget->testAttribute(Qt::WA_ForceDisabled) &&
               !entry.widget->property(kHeldProperty).toBool();
    }
    return true;
}

void MainWindow::showAccessKeys(bool show) {
    if (property(kAltHeldProperty).toBool() == show) return;
    setProperty(kAltHeldProperty, show);
    for (const Entry& entry : entries_)
        if (entry.control->kind == Kind::CommandButton) entry.widget->update();
}

void MainWindow::changeEvent(QEvent* event) {
    // Alt released while another window had the keyboard.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) showAccessKeys(false);
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) showFocus();
}

void MainWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor color = palette().color(QPalette::WindowText);
    for (const layout::Item& item : layout::items())
        if (item.kind == Kind::Line) painter.fillRect(placed(item), color);
}

void MainWindow::showMessage(std::string_view title, std::string_view text) {
    // A file's progress has ended: the message takes its place.
    progress_.reset();
    refresh();
    QMessageBox box(QMessageBox::Critical, qs(title), qs(text), QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    // The window takes the activation back from its box, as a window manager gives
    // it back to the owner of a closed dialog; the focus in it has not moved.
    if (isVisible()) activateWindow();
}

void MainWindow::beep() {
    QApplication::beep();
}

std::string MainWindow::clipboardText() {
    return QGuiApplication::clipboard()->text().toStdString();
}

void MainWindow::setClipboardText(std::string_view text) {
    QGuiApplication::clipboard()->setText(qs(text));
}

void MainWindow::setClipboardTable(std::string_view text, std::string_view html) {
    auto* data = new QMimeData;  // the clipboard owns it
    data->setText(qs(text));
    data->setHtml(qs(html));
    QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace window::qt
