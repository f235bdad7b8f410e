#include "formscript/qt_driver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <iostream>
#include <utility>

#include "formscript/chord.h"
#include "formscript/engine.h"
#include "qt/mainwindow.h"
#include "qt/plotbox.h"

namespace formscript {

using window::Kind;

namespace {

QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A pointer move with no button held, delivered as the platform delivers it: to
// the widget under the pointer, at a position in its own coordinates.
void sendMove(QWidget& widget, const QPointF& at) {
    QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

// A click of the left button at a point, unrounded (a pointer's click lands between
// pixels as well).
void sendClick(QWidget& widget, const QPointF& at) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
}

}  // namespace

// The window with its beep counted rather than sounded.
class QtDriver::Window : public window::qt::MainWindow {
  public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

// Answers every message box with OK as soon as it shows, as a user would click it.
class QtDriver::MessageAnswerer : public QObject {
  public:
    explicit MessageAnswerer(QtDriver& driver) : driver_(driver) {}
    std::vector<std::string> messages;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box) return false;
        // Once the box runs its own event loop.
        QTimer::singleShot(0, box, [this, box] {
            messages.push_back((box->windowTitle() + QLatin1Char('|') + box->text()).toStdString());
            if (driver_.whenMessageShows) driver_.whenMessageShows(*box);
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        return false;
    }

  private:
    QtDriver& driver_;
};

int runQt(int argc, char** argv, std::istream& in, double scale) {
    // The script drives the window on the offscreen platform unless the caller chose
    // another: no display is needed, and none is opened when one exists.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QtDriver driver;
    if (scale != 1) {
        driver.window().setScale(scale);
        QCoreApplication::processEvents();
        if (driver.window().scale() != scale) {
            std::cerr << "formscript: the screen holds the window at "
                      << driver.window().scale() * 100 << " % at most\n";
            return 2;
        }
    }
    return runScript(driver, in, std::cout, std::cerr);
}

QtDriver::QtDriver()
    : window_(std::make_unique<Window>()), answerer_(std::make_unique<MessageAnswerer>(*this)) {
    qApp->installEventFilter(answerer_.get());
    // The save commands' file dialog is answered with the script's file name; no
    // dialog opens, and a save that no script line asked for is cancelled.
    window_->setAskFileName(
        [this](const window::qt::FileQuestion& question) -> std::optional<window::qt::FileAnswer> {
            if (!fileAnswer_) return std::nullopt;
            const QString path = std::exchange(fileAnswer_, std::nullopt).value();
            // The filter a user would pick for that name: PNG for ".png", else the last
            // (the data's only one, or SVG); the form writes by the name's ending.
            window::qt::FileKind kind = question.kinds.back();
            if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
                kind = window::qt::FileKind::Png;
            // The data: the international form's filter when the line asks for it.
            if (question.kinds.front() == window::qt::FileKind::Csv)
                kind = international_ ? window::qt::FileKind::CsvIntl : window::qt::FileKind::Csv;
            return window::qt::FileAnswer{path, kind};
        });
    // A run starts with an empty clipboard, as the window model's does.
    QGuiApplication::clipboard()->clear();
    window_->show();
    window_->activateWindow();
    if (!QTest::qWaitForWindowActive(window_.get()))
        std::cerr << "formscript: the window did not become active\n";
}

QtDriver::~QtDriver() {
    qApp->removeEventFilter(answerer_.get());
}

window::qt::MainWindow& QtDriver::window() {
    return *window_;
}
window::Form1& QtDriver::form() {
    return window_->form();
}

QWidget* QtDriver::keyTarget() {
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    if (QWidget* focus = window_->focusWidget()) return focus;
    return window_.get();
}

QPoint QtDriver::pointOver(const window::Control& control) {
    window::qt::MainWindow& w = *window_;
    const auto bare = [&](const QPoint& p) { return w.rect().contains(p) && !w.childAt(p); };
    if (control.kind == Kind::Line) {
        // A point of the line that no control covers: lines lie on the background.
        const QRect line = w.placed(*window::layout::find(control.fullName()));
        for (int y = line.top(); y <= line.bottom(); ++y)
            for (int x = line.left(); x <= line.right(); ++x)
                if (bare({x, y})) return {x, y};
        return line.topLeft();
    }
    if (control.kind == Kind::Form) {
        for (int y = w.height() - 1; y >= 0; --y)
            for (int x = w.width() - 1; x >= 0; --x)
                if (bare({x, y})) return {x, y};
        return {};
    }
    // A point where the control itself is under the pointer, not one of its children
    // or a control above it.
    QWidget* widget = w.widget(control.fullName());
    const QRect area(widget->mapTo(&w, QPoint(0, 0)), widget->size());
    if (w.childAt(area.center()) == widget) return area.center();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (w.childAt(x, y) == widget) return {x, y};
    return area.center();
}

void QtDriver::settle() {
    QCoreApplication::processEvents();
}

// --- Actions ------------------------------------------------------------------------

void QtDriver::click(window::Control& control) {
    if (&control == &form().c.Dibu) {
        // At the drawing's very centre, as the model's click on the plot presses it.
        sendClick(*window_->inputWidget(control),
                  window_->plotPoint(QPointF(plot::Surface::kImageWidth / 2.0,
                                             plot::Surface::kImageHeight / 2.0)));
    } else if (QWidget* widget = window_->inputWidget(control)) {
        // A box is clicked just inside its right edge, past the end of its text, which
        // leaves the caret at the end. A text longer than the box is brought into view
        // at its end first (a box shows the part at its caret, the start after code
        // wrote its text), and painted so that the click finds it there.
        if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && control.kind == Kind::TextBox) {
            edit->setCursorPosition(static_cast<int>(edit->text().size()));
            edit->repaint();
        }
        const QPoint at = control.kind == Kind::TextBox
                              ? QPoint(widget->width() - 3, widget->height() / 2)
                              : widget->rect().center();
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    } else {
        QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, pointOver(control));
    }
    settle();
}

void QtDriver::selectAll(window::TextBox& box) {
    // As the user does it with the keyboard: the caret home, then Shift+End.
    QWidget* edit = window_->inputWidget(box);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
    settle();
}

void QtDriver::key(int code) {
    QWidget* target = keyTarget();
    if (code == 8)
        QTest::keyClick(target, Qt::Key_Backspace);
    else if (code == 13)
        QTest::keyClick(target, Qt::Key_Return);
    else if (code == 27)
        QTest::keyClick(target, Qt::Key_Escape);
    else if (code >= 1 && code <= 26) {
        // The control characters are Ctrl with a letter.
        QTest::keyClick(target, static_cast<Qt::Key>(Qt::Key_A + code - 1), Qt::ControlModifier);
    } else {
        // Any other code is the character it stands for (a key code is 16 bits).
        const auto unit = static_cast<char16_t>(code & 0xFFFF);
        const QString text = unit < 256 ? qs(window::cp1252ToUtf8(static_cast<unsigned char>(unit)))
                                        : QString(QChar(unit));
        const bool printableAscii = unit > 32 && unit < 127;
        const Qt::Key qtKey = unit == ' '      ? Qt::Key_Space
                              : printableAscii ? QTest::asciiToKey(static_cast<char>(unit))
                                               : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, target, qtKey, text, Qt::NoModifier);
    }
    settle();
}

void QtDriver::paste(window::TextBox&, std::string_view text) {
    // Through the clipboard, as a paste from the box's menu or Shift+Insert: no key
    // press reaches the box's filter. The clipboard is left as it was.
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString before = clipboard->text();
    clipboard->setText(qs(text));
    QTest::keyClick(keyTarget(), Qt::Key_Insert, Qt::ShiftModifier);
    clipboard->setText(before);
    settle();
}

void QtDriver::tab(bool forward) {
    if (forward)
        QTest::keyClick(keyTarget(), Qt::Key_Tab);
    else
        QTest::keyClick(keyTarget(), Qt::Key_Backtab, Qt::ShiftModifier);
    settle();
}

void QtDriver::alt(char key) {
    QTest::keyClick(keyTarget(), key, Qt::AltModifier);
    settle();
}

void QtDriver::press(const window::Chord& chord) {
    using window::NamedKey;
    Qt::KeyboardModifiers mods;
    if (chord.shift) mods |= Qt::ShiftModifier;
    if (chord.ctrl) mods |= Qt::ControlModifier;
    if (chord.alt) mods |= Qt::AltModifier;
    Qt::Key key = Qt::Key_unknown;
    QString text;
    switch (chord.key) {
        case NamedKey::None: {
            const char32_t ch = chord.character;
            const bool ascii = ch > 32 && ch < 127;
            key = ch == ' '                ? Qt::Key_Space
                  : ch >= 'a' && ch <= 'z' ? static_cast<Qt::Key>(Qt::Key_A + (ch - 'a'))
                  : ascii                  ? QTest::asciiToKey(static_cast<char>(ch))
                                           : Qt::Key_unknown;
            // As a keyboard types it: Ctrl with a letter or a bracket is its control
            // character.
            const char32_t upper = ch >= 'a' && ch <= 'z' ? ch - 32 : ch;
            if (chord.ctrl && !chord.alt && upper >= '@' && upper <= '_')
                text = QChar(static_cast<char16_t>(upper - '@'));
            else
                text = QString::fromUcs4(&ch, 1);
            break;
        }
        case NamedKey::Tab:
            key = chord.shift ? Qt::Key_Backtab : Qt::Key_Tab;
            break;
        case NamedKey::Backspace:
            key = Qt::Key_Backspace;
            break;
        case NamedKey::Enter:
            key = Qt::Key_Return;
            break;
        case NamedKey::Escape:
            key = Qt::Key_Escape;
            break;
        case NamedKey::Insert:
            key = Qt::Key_Insert;
            break;
        case NamedKey::Delete:
            key = Qt::Key_Delete;
            break;
        case NamedKey::Left:
            key = Qt::Key_Left;
            break;
        case NamedKey::Up:
            key = Qt::Key_Up;
            break;
        case NamedKey::Right:
            key = Qt::Key_Right;
            break;
        case NamedKey::Down:
            key = Qt::Key_Down;
            break;
        case NamedKey::Home:
            key = Qt::Key_Home;
            break;
        case NamedKey::End:
            key = Qt::Key_End;
            break;
        case NamedKey::PageUp:
            key = Qt::Key_PageUp;
            break;
        case NamedKey::PageDown:
            key = Qt::Key_PageDown;
            break;
        case NamedKey::F10:
            key = Qt::Key_F10;
            break;
        case NamedKey::Function:
            key = static_cast<Qt::Key>(Qt::Key_F1 + functionNumber(chord) - 1);
            break;
        case NamedKey::Menu:
            key = Qt::Key_Menu;
            break;
        case NamedKey::Other:
            break;
    }
    QTest::sendKeyEvent(QTest::Click, keyTarget(), key, text, mods);
    settle();
}

void QtDriver::move(window::Control& control, float x, float y) {
    if (&control == &form().c.Dibu) {
        // The pointer at user coordinates X, Y: the pixel position in the drawing
        // area, unrounded, so that the window reads back the same X and Y.
        const plot::Surface& surface = form().dibu;
        const QPointF at(
            static_cast<double>(x) / surface.ScaleWidth() * plot::Surface::kImageWidth,
            static_cast<double>(y) / surface.ScaleHeight() * plot::Surface::kImageHeight);
        sendMove(*window_->inputWidget(control), window_->plotPoint(at));
    } else {
        const QPoint at = pointOver(control);
        QWidget* under = window_->childAt(at);
        if (!under) under = window_.get();
        sendMove(*under, under->mapFrom(window_.get(), QPointF(at)));
    }
    settle();
}

void QtDriver::tap(window::Control& control, float x, float y) {
    if (&control != &form().c.Dibu) return click(control);
    // No touch screen here: the pointer moves to the point and clicks there.
    move(control, x, y);
    const plot::Surface& surface = form().dibu;
    const QPointF at(static_cast<double>(x) / surface.ScaleWidth() * plot::Surface::kImageWidth,
                     static_cast<double>(y) / surface.ScaleHeight() * plot::Surface::kImageHeight);
    sendClick(*window_->inputWidget(control), window_->plotPoint(at));
    settle();
}

void QtDriver::set(window::Control& control, std::string_view text) {
    if (control.kind == Kind::TextBox)
        static_cast<window::TextBox&>(control).setText(std::string(text));
    else if (control.kind == Kind::Label)
        static_cast<window::Label&>(control).Caption = text;
    else if (control.kind == Kind::Form)
        form().Caption = text;
    window_->refresh();
    settle();
}

bool QtDriver::shot(const std::string& file) {
    // The client area at the device pixel ratio.
    return window_->grab().save(qs(file), "PNG");
}

// --- State, read from the widgets ----------------------------------------------------

std::string QtDriver::caption() {
    return window_->windowTitle().toStdString();
}

std::string QtDriver::focusName() {
    const window::Control* control = window_->control(QApplication::focusWidget());
    return control ? control->fullName() : std::string();
}

std::string QtDriver::text(window::TextBox& box) {
    return static_cast<QLineEdit*>(window_->inputWidget(box))->text().toStdString();
}

std::string QtDriver::caption(window::Label& label) {
    return static_cast<QLabel*>(window_->inputWidget(label))->text().toStdString();
}

bool QtDriver::enabled(window::Control& control) {
    return window_->ownEnabled(control);
}

int QtDriver::value(window::Control& control) {
    QWidget* widget = window_->inputWidget(control);
    if (control.kind == Kind::OptionButton)
        return static_cast<QRadioButton*>(widget)->isChecked() ? 1 : 0;
    if (control.kind == Kind::CheckBox) return static_cast<QCheckBox*>(widget)->isChecked() ? 1 : 0;
    return 0;
}

int QtDriver::beeps() {
    return window_->beeps;
}

const std::vector<std::string>& QtDriver::messages() {
    return answerer_->messages;
}

void QtDriver::choose(window::qt::Command command, const std::string& file) {
    // The plot menu's action, as choosing it in the menu triggers it; one the menu
    // does not offer now (disabled) does nothing.
    fileAnswer_ = QString::fromStdString(file);
    window_->action(command)->trigger();
    fileAnswer_.reset();
    settle();
}

void QtDriver::exportData(const std::string& file, bool international) {
    international_ = international;
    choose(window::qt::Command::SaveData, file);
    international_ = false;
}

void QtDriver::exportPlot(const std::string& file) {
    choose(window::qt::Command::SavePlot, file);
}

void QtDriver::exportResults() {
    choose(window::qt::Command::CopyResults, {});
}

void QtDriver::open(const std::string& file) {
    // The window's "Abrir lanzamiento…", as its menu or key triggers it.
    fileAnswer_ = QString::fromStdString(file);
    window_->action(window::LaunchCommand::Open)->trigger();
    fileAnswer_.reset();
    settle();
}

std::string QtDriver::clipboard() {
    return QGuiApplication::clipboard()->text().toStdString();
}

}  // namespace formscript
