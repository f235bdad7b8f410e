#include "qt/mainwindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressDialog>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "plot/export.h"
#include "qt/accessible.h"
#include "qt/keys.h"
#include "qt/plotbox.h"

namespace window::qt {

namespace {

// Marks a widget kept enabled (and painted disabled) because it has the focus
// while its control is disabled.
constexpr char kHeldProperty[] = "balistraHeldFocus";
// On the window while Alt is held: the access keys' underlines show.
constexpr char kAltHeldProperty[] = "balistraAltHeld";

// The application's style, except that the access keys of the buttons are underlined
// only while Alt is held, as the common desktops show them by default: "&=" would
// otherwise read as a triple bar.
class AccessKeyStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_UnderlineShortcut)
            return widget && widget->window()->property(kAltHeldProperty).toBool() ? 1 : 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The layout is made for the metrics of Liberation Sans (Arial's): this sample of
// the window's captions is kSampleEms ems wide in it, at its normal width.
constexpr double kSampleEms = 32.463219;
const QString& sample() {
    static const QString text = QStringLiteral(
        "Posición inicial: Velocidad en el impacto: No realizar gráfica 0123456789,");
    return text;
}

// A face that is not Arial-compatible, as where only DejaVu is installed (wider), is
// narrowed until the sample is no wider than in Liberation Sans at the same stretch,
// so that every caption keeps to its place. The package depends on the Liberation
// fonts; this is for a system without them.
QFont fitted(QFont font) {
    const QString family = QFontInfo(font).family();
    if (family == QLatin1String("Liberation Sans") || family == QLatin1String("Arial")) return font;
    const int wanted = font.stretch() > 0 ? font.stretch() : int(QFont::Unstretched);
    constexpr int kProbePixels = 1000;  // large, so that rounding does not matter
    const double target = kSampleEms * kProbePixels * wanted / 100.0;
    QFont probe = font;
    probe.setPixelSize(kProbePixels);
    int stretch = wanted;
    // The width of a synthesized or condensed face is not quite proportional to the
    // stretch: a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        probe.setStretch(stretch);
        const double width = QFontMetricsF(probe).horizontalAdvance(sample());
        if (width <= target) break;
        stretch = std::max(1, static_cast<int>(stretch * target / width));
    }
    font.setStretch(stretch);
    return font;
}

// The window's default font: an Arial-compatible sans at 8 pt, set a little
// narrower (semi-condensed) so that it takes the widths of the classic 8-pt dialog
// font that the layout was made with: every caption keeps clear of its box.
QFont windowFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8);
    font.setStretch(QFont::SemiCondensed);
    return fitted(font);
}

// The axis labels: Arial (or its metric twin) at 6.75 pt, regular.
QFont axisFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(6.75);
    return fitted(font);
}

// The web address: the window's face at 12 pt, underlined.
QFont linkFont(const QFont& window) {
    QFont font = window;
    font.setPointSizeF(12);
    font.setUnderline(true);
    return font;
}

// The size of a label for its caption. A label sized to its caption takes the
// caption's extent in its font; an empty caption keeps the size the layout gives.
// A fixed-size label keeps its size, except that one whose caption wraps grows
// down as far as its lines need in the window's font (which may need a pixel more
// than the font the layout was made with).
QSize labelSize(const QLabel& label, const layout::Item& item) {
    const QSize given = pixelRectOf(item).size();
    if (label.text().isEmpty()) return given;
    const QFontMetrics fm(label.font());
    if (item.sizing == layout::Sizing::Fixed) {
        if (!item.wordWrap) return given;
        const QRect lines =
            fm.boundingRect(QRect(QPoint(0, 0), given), Qt::TextWordWrap, label.text());
        return {given.width(), std::max(given.height(), lines.height())};
    }
    const QRect r =
        fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, label.text());
    return {std::max(r.width(), fm.horizontalAdvance(label.text())),
            std::max(r.height(), fm.height())};
}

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

// Code points of a text before its UTF-16 index `i`, and back: the form counts
// its caret and selection in code points.
std::size_t codePoints(const QString& s, qsizetype i) {
    std::size_t n = 0;
    for (qsizetype k = 0; k < i && k < s.size(); ++k)
        if (!s.at(k).isLowSurrogate()) ++n;
    return n;
}

int utf16Index(const QString& s, std::size_t n) {
    qsizetype k = 0;
    for (; k < s.size() && n > 0; --n) {
        ++k;
        if (k < s.size() && s.at(k).isLowSurrogate()) ++k;
    }
    return static_cast<int>(k);
}

Selection selectionOf(const QLineEdit& edit) {
    const QString text = edit.text();
    if (!edit.hasSelectedText()) {
        const std::size_t caret = codePoints(text, edit.cursorPosition());
        return {caret, 0};
    }
    const std::size_t start = codePoints(text, edit.selectionStart());
    const std::size_t end = codePoints(text, edit.selectionStart() + edit.selectionLength());
    return {start, end - start};
}

// The file dialog's filter of a kind of file, and the ending it gives a name.
QString filter(FileKind kind) {
    const FileType& type = fileType(kind);
    return qs(type.description) + QStringLiteral(" (*.") + qs(type.ending) + QLatin1Char(')');
}

QString ending(FileKind kind) {
    return qs(fileType(kind).ending);
}

// A save command's question, as the form's table has it.
FileQuestion question(Command command) {
    const window::FileQuestion& q = *fileQuestion(command);
    return {qs(q.title), {q.kinds.begin(), q.kinds.end()}, qs(q.suggestedName)};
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

// --- Construction ---------------------------------------------------------------

MainWindow::MainWindow(QWidget* parent) : QWidget(parent), form_(*this) {
    // Assistive technologies reach the controls through the form (accessible.h).
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // A fixed single border: minimize and close, no maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(windowFont());
    setFixedSize(layout::pixels(layout::kClientWidth), layout::pixels(layout::kClientHeight));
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
    // Each face is matched once: the axis labels share theirs.
    const QFont axis = axisFont();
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
                        [this, &box, index](const QString& text) {
                            if (syncing_) return;
                            box.Text = text.toStdString();
                            entries_[index].shownText = box.Text;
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
                if (item.font == layout::FontRole::Axis) label->setFont(axis);
                if (item.font == layout::FontRole::Link) {
                    label->setFont(linkFont(font()));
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
                button->setStyle(accessKeyStyle_);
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
        widget->setGeometry(pixelRectOf(item));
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
        widget->installEventFilter(this);
        if (input != widget) input->installEventFilter(this);
    }
    // Labels lie beneath the boxes, buttons, frames and the plot box where they meet.
    for (const Entry& entry : entries_)
        if (entry.control->kind == Kind::Label) entry.widget->lower();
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

// --- Lookup -----------------------------------------------------------------------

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

// --- From the form to the widgets -------------------------------------------------

void MainWindow::refresh() {
    const bool wasSyncing = std::exchange(syncing_, true);
    const QString caption = qs(form_.Caption);
    if (windowTitle() != caption) setWindowTitle(caption);
    for (Entry& entry : entries_) sync(entry);
    syncFocus();
    syncCommands();
    syncing_ = wasSyncing;
}

void MainWindow::sync(Entry& entry) {
    switch (entry.control->kind) {
        case Kind::TextBox: {
            const auto& box = static_cast<const TextBox&>(*entry.control);
            auto* edit = static_cast<QLineEdit*>(entry.widget);
            const bool textChanged = !entry.shown || box.Text != entry.shownText;
            if (textChanged) {
                edit->setText(qs(box.Text));
                entry.shownText = box.Text;
            }
            if (textChanged || box.sel.start != entry.shownSel.start ||
                box.sel.length != entry.shownSel.length)
                showSelection(entry);
            entry.shown = true;
            syncEnabled(entry, box.Enabled);
            break;
        }
        case Kind::Label: {
            auto* label = static_cast<QLabel*>(entry.widget);
            const std::string& caption = static_cast<const Label&>(*entry.control).Caption;
            if (entry.shown && caption == entry.shownText) break;
            entry.shown = true;
            entry.shownText = caption;
            label->setText(qs(caption));
            // The left and top edges stay.
            label->resize(labelSize(*label, *entry.item));
            break;
        }
        case Kind::CommandButton:
            syncEnabled(entry, static_cast<const CommandButton&>(*entry.control).Enabled);
            break;
        case Kind::OptionButton: {
            const auto& option = static_cast<const OptionButton&>(*entry.control);
            static_cast<QRadioButton*>(entry.widget)->setChecked(option.Value);
            syncEnabled(entry, option.Enabled);
            break;
        }
        case Kind::CheckBox: {
            const auto& check = static_cast<const CheckBox&>(*entry.control);
            static_cast<QCheckBox*>(entry.widget)->setChecked(check.Value == 1);
            syncEnabled(entry, check.Enabled);
            break;
        }
        case Kind::Frame:
            syncEnabled(entry, static_cast<const Frame&>(*entry.control).Enabled);
            break;
        case Kind::PictureBox:
            // The trace is rasterised at the screen's resolution as well (a display
            // setting of the surface; the logical drawing is unchanged by it).
            if (form_.dibu.deviceRatio() != std::max(1.0, entry.input->devicePixelRatioF()))
                form_.dibu.setDeviceRatio(entry.input->devicePixelRatioF());
            static_cast<PlotCanvas*>(entry.input)->setDrawing(form_.dibu);
            syncEnabled(entry, static_cast<const PictureBox&>(*entry.control).Enabled);
            break;
        default:
            break;
    }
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
    entry.shownSel = box.sel;
}

// --- From the widgets to the form -------------------------------------------------

template <class Action>
void MainWindow::act(Action&& action) {
    if (form_.busy()) return;
    std::forward<Action>(action)();
    refresh();
}

void MainWindow::handBackSelection(Entry& entry, const QLineEdit& edit) {
    auto& box = static_cast<TextBox&>(*entry.control);
    if (syncing_ || form_.busy() || form_.focus() != &box) return;
    form_.select(box, selectionOf(edit));
    entry.shownSel = box.sel;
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

void MainWindow::assistiveReplace(TextBox& box, int start, int end, const QString& text) {
    act([&] {
        form_.giveFocus(box);
        if (form_.focus() != &box) return;
        const QString shown = qs(box.Text);
        const std::size_t from = codePoints(shown, std::min(start, end));
        const std::size_t to = codePoints(shown, std::max(start, end));
        form_.select(box, {from, to - from});
        if (text.isEmpty()) {
            if (to > from) form_.keyPress(8);
            return;
        }
        for (const char32_t u : text.toUcs4()) form_.keyPress(cp1252Code(u));
    });
}

void MainWindow::assistiveSelect(TextBox& box, int start, int end) {
    act([&] {
        form_.giveFocus(box);
        if (form_.focus() != &box) return;
        const QString shown = qs(box.Text);
        const std::size_t from = codePoints(shown, std::min(start, end));
        const std::size_t to = codePoints(shown, std::max(start, end));
        form_.select(box, {from, to - from});
    });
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
            // An access key is the form's, and a command's key the window's: the key press
            // comes to this filter instead of running the button's own mnemonic or a box's
            // own shortcut.
            switch (translate(static_cast<const QKeyEvent&>(*event)).kind) {
                case KeyAction::Kind::Alt:
                case KeyAction::Kind::Command:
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
    const KeyAction key = translate(event);
    switch (key.kind) {
        case KeyAction::Kind::Tab:
            act([&] { form_.tab(true); });
            return true;
        case KeyAction::Kind::Backtab:
            act([&] { form_.tab(false); });
            return true;
        case KeyAction::Kind::Alt:
            act([&] { form_.alt(static_cast<char>(key.code)); });
            return true;
        case KeyAction::Kind::Character:
            act([&] { form_.keyPress(key.code); });
            return true;
        case KeyAction::Kind::Paste:
            if (entry.control->kind == Kind::TextBox)
                pasteClipboard(static_cast<TextBox&>(*entry.control));
            return true;
        case KeyAction::Kind::Command:
            run(static_cast<Command>(key.code));
            return true;
        case KeyAction::Kind::Edit:
            // The box moves its caret and selection, or deletes, by itself.
            if (entry.control->kind == Kind::TextBox && form_.focus() == entry.control)
                return false;
            if (entry.control->kind == Kind::OptionButton) {
                if (const int direction = arrowDirection(event))
                    act([&] { form_.arrow(direction); });
            }
            return true;
        case KeyAction::Kind::None:
            return true;
    }
    return true;
}

bool MainWindow::mousePress(Entry& entry, QMouseEvent& event) {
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
        const QPointF at = event.position();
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

void MainWindow::boxMenu(TextBox& box, const QPoint& globalPos) {
    // The form says what the menu offers and does; what it puts into a box comes with
    // no key press.
    QMenu menu(this);
    const struct {
        const char* caption;
        EditCommand command;
    } items[] = {{"Cortar", EditCommand::Cut},
                 {"Copiar", EditCommand::Copy},
                 {"Pegar", EditCommand::Paste},
                 {"Eliminar", EditCommand::Erase},
                 {"Seleccionar todo", EditCommand::SelectAll}};
    QHash<QAction*, EditCommand> commands;
    for (const auto& item : items) {
        if (item.command == EditCommand::SelectAll) menu.addSeparator();
        QAction* action = menu.addAction(QString::fromUtf8(item.caption));
        action->setEnabled(form_.canEdit(box, item.command));
        commands.insert(action, item.command);
    }
    QAction* chosen = menu.exec(globalPos);
    if (commands.contains(chosen)) act([&] { form_.edit(box, commands.value(chosen)); });
}

// --- The plot menu -------------------------------------------------------------------

void MainWindow::buildCommands() {
    for (const Command command : kCommands) {
        auto* action = new QAction(qs(caption(command)), this);
        // The menu lists the key. The action belongs to no widget of the window, so Qt
        // does not take the key for it: the key press comes to the event filter, from
        // whichever control has the focus, as every other key does.
        action->setShortcut(QKeySequence(commandKey(command)));
        connect(action, &QAction::triggered, this, [this, command] { run(command); });
        commands_[static_cast<std::size_t>(command)] = action;
    }
}

QAction* MainWindow::action(Command command) const {
    return commands_[static_cast<std::size_t>(command)];
}

bool MainWindow::offered(Command command) const {
    return form_.offers(command);
}

void MainWindow::syncCommands() {
    for (const Command command : kCommands) {
        const bool on = offered(command);
        if (action(command)->isEnabled() != on) action(command)->setEnabled(on);
    }
}

void MainWindow::plotMenu(const QPoint& globalPos) {
    // A right click on the plot is no click: the focus stays where it is.
    syncCommands();
    QMenu menu(this);
    menu.setAccessibleName(QStringLiteral("Gráfica"));
    for (const Command command : kCommands) {
        if (separatorBefore(command)) menu.addSeparator();
        menu.addAction(action(command));
    }
    menu.exec(globalPos);
    // The window takes the activation back from its menu (and from a dialog that the
    // command opened); the focus in it has not moved.
    if (isVisible()) activateWindow();
}

void MainWindow::run(Command command) {
    if (form_.busy() || !offered(command)) return;
    const auto path = [](const FileAnswer& answer) {
        return QFile::encodeName(answer.path).toStdString();
    };
    switch (command) {
        case Command::CopyPlot:
            QGuiApplication::clipboard()->setImage(plotImage(1));
            return;
        case Command::CopyResults:
            act([&] { form_.copyResults(); });
            return;
        case Command::SaveData: {
            const std::optional<FileAnswer> answer = askFileName(question(command));
            if (answer) act([&] { form_.saveData(path(*answer)); });
            break;
        }
        case Command::SavePlot: {
            const std::optional<FileAnswer> answer = askFileName(question(command));
            if (answer)
                act([&] {
                    form_.savePlot(path(*answer), std::max(1, fileType(answer->kind).scale));
                });
            break;
        }
    }
    progress_.reset();
}

std::optional<FileAnswer> MainWindow::askFileName(const FileQuestion& question) {
    return askFileName_ ? askFileName_(question) : fileDialog(question);
}

std::optional<FileAnswer> MainWindow::fileDialog(const FileQuestion& question) {
    QStringList filters;
    for (const FileKind kind : question.kinds) filters << filter(kind);
    if (lastFolder_.isEmpty())
        lastFolder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString chosen = filters.value(0);
    QString path = QFileDialog::getSaveFileName(this, question.title,
                                                QDir(lastFolder_).filePath(question.suggestedName),
                                                filters.join(QStringLiteral(";;")), &chosen);
    if (path.isEmpty()) return std::nullopt;
    const FileKind kind =
        question.kinds[static_cast<std::size_t>(std::max<qsizetype>(0, filters.indexOf(chosen)))];
    // A name typed without an ending takes the chosen filter's.
    if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + ending(kind);
    lastFolder_ = QFileInfo(path).absolutePath();
    return FileAnswer{path, kind};
}

QImage MainWindow::plotImage(int scale) {
    const layout::PixelRect r = plot::plotRegion();
    const QRect region(r.left, r.top, r.width, r.height);
    const qreal ratio = scale * devicePixelRatioF();
    QImage image((QSizeF(region.size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(palette().color(QPalette::Window));
    // Only what belongs to the plot, painted as the window paints it: the ticks on the
    // background, the labels beneath the box, then the box (without the focus
    // indicator it shows while it has the focus).
    QPainter painter(&image);
    painter.translate(-region.topLeft());
    const QColor ink = palette().color(QPalette::WindowText);
    for (const layout::Item& item : layout::items())
        if (item.kind == Kind::Line && plot::partOfPlot(item))
            painter.fillRect(pixelRectOf(item), ink);
    for (const bool labels : {true, false}) {
        for (const Entry& entry : entries_) {
            if (!plot::partOfPlot(*entry.item) || (entry.control->kind == Kind::Label) != labels)
                continue;
            auto* box = entry.control->kind == Kind::PictureBox
                            ? static_cast<PlotBox*>(entry.widget)
                            : nullptr;
            if (box) box->setFocusShown(false);
            entry.widget->render(&painter, entry.widget->mapTo(this, QPoint(0, 0)), QRegion(),
                                 QWidget::DrawChildren);
            if (box) box->setFocusShown(true);
        }
    }
    painter.end();
    return image;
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
        if (item.kind == Kind::Line) painter.fillRect(pixelRectOf(item), color);
}

// --- Services ----------------------------------------------------------------------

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

bool MainWindow::progress(std::uint64_t done, std::uint64_t total) {
    constexpr int kSteps = 1000;
    if (!progress_) {
        progress_ = std::make_unique<QProgressDialog>(
            QStringLiteral("Guardando los datos de la trayectoria…"), QStringLiteral("Cancelar"), 0,
            kSteps, this);
        progress_->setWindowTitle(QStringLiteral("Guardar datos"));
        progress_->setWindowModality(Qt::WindowModal);
        progress_->setAutoReset(false);
        progress_->setAutoClose(false);
        progress_->setMinimumDuration(static_cast<int>(progressDelay_.count()));
        progress_->setValue(0);
    }
    const std::uint64_t step = total == 0 ? kSteps : std::min(done, total) * kSteps / total;
    progress_->setValue(static_cast<int>(step));
    // The window paints, the dialog shows once the delay is over, and its cancel can be
    // pressed; the event filter keeps every other user action from the form, which is
    // busy.
    QCoreApplication::processEvents();
    return !progress_->wasCanceled();
}

std::string MainWindow::plotPng(int scale) {
    if (scale < 1) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!plotImage(scale).save(&buffer, "PNG")) return {};
    return bytes.toStdString();
}

}  // namespace window::qt
