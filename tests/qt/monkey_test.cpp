// A seeded random stream of the user's actions against the real window: key
// presses (the filter's characters, control keys, editing keys, access keys, Ctrl
// with a letter), clicks anywhere (every control, the labels and frames, the
// background), selection drags, the box menu, pointer moves over the plot and the
// background, the window losing and regaining the activation, and pastes of
// awkward texts, among them a megabyte once. The failure message box is answered
// as soon as it shows, sometimes with more of the user's events sent at the
// window behind it. After every action the window must be sound and every widget
// must show what the form holds.
//
// BALISTRA_MONKEY_SEED and BALISTRA_MONKEY_EVENTS override the fixed seed and the
// length of the run; a failure prints both, with the last actions, so that it
// replays.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <bit>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "controls/layout.h"
#include "formscript/invariants.h"
#include "formscript/qt_driver.h"
#include "qt/mainwindow.h"

using window::Control;
using window::Kind;
using window::qt::MainWindow;

namespace {

constexpr std::uint64_t kSeed = 20'240'611;
constexpr int kEvents = 20'000;

std::uint64_t fromEnvironment(const char* name, std::uint64_t fallback) {
    bool ok = false;
    const qulonglong value = qEnvironmentVariable(name).toULongLong(&ok, 0);
    return ok ? value : fallback;
}

QString shortened(const QString& s) {
    return s.size() <= 40 ? s : s.left(40) + QStringLiteral("... (%1 characters)").arg(s.size());
}

// The keys a student's fingers find: one character is that character's key, a
// longer name a key sequence.
const char* const kKeys[] = {
    "0",         "1",          "2",           "3",         "4",      "5",      "6",
    "7",         "8",          "9",           "0",         "1",      "5",      "9",
    ".",         ".",          ",",           ",",         "-",      "+",      "e",
    "E",         "x",          "a",           "/",         "*",      ":",      "Backspace",
    "Backspace", "Return",     "Esc",         "Space",     "Tab",    "Tab",    "Tab",
    "Shift+Tab", "Shift+Tab",  "Left",        "Right",     "Up",     "Down",   "Home",
    "End",       "Del",        "Shift+Home",  "Shift+End", "Alt+C",  "Alt+C",  "Alt+B",
    "Alt+=",     "Alt+X",      "Ctrl+C",      "Ctrl+V",    "Ctrl+X", "Ctrl+Z", "Ctrl+A",
    "Shift+Ins", "Shift+Left", "Shift+Right", "F1",
};

// Characters beyond ASCII, typed as the keyboard layout gives them.
const char16_t* const kCharacters[] = {u"é", u"ñ", u"€", u"°", u"²", u"\u00A0", u"\U0001F4A5"};

// Texts that reach a box by a paste, with no key press.
QStringList awkwardTexts() {
    const QString digits300 = QString(300, QLatin1Char('9'));
    return {QStringLiteral("1E308"),
            QStringLiteral("-1E308"),
            QStringLiteral("1E309"),
            QStringLiteral("1E-320"),
            QStringLiteral("-"),
            QStringLiteral(","),
            QStringLiteral("1,2,3"),
            QStringLiteral("9.8"),
            QStringLiteral(""),
            QStringLiteral(" 5 "),
            QStringLiteral("+0"),
            QStringLiteral("-0,0"),
            QStringLiteral("0,0000001"),
            QStringLiteral("1e5"),
            QStringLiteral("NaN"),
            QStringLiteral("inf"),
            QStringLiteral("∞"),
            QStringLiteral("12\r\n34"),
            QStringLiteral("\t7"),
            QStringLiteral("💥"),
            QStringLiteral("30"),
            QStringLiteral("-50"),
            QStringLiteral("0"),
            digits300,
            QStringLiteral("-") + digits300,
            QStringLiteral("0,") + QString(300, QLatin1Char('0')) + QStringLiteral("1")};
}

class Monkey {
  public:
    Monkey(formscript::QtDriver& driver, std::uint64_t seed)
        : window_(driver.window()), rng_(seed), texts_(awkwardTexts()) {
        for (const window::layout::Item& item : window::layout::items()) {
            if (item.kind == Kind::Line) continue;
            QWidget* widget = window_.widget(item.fullName());
            targets_.push_back(widget);
            if (Control* control = window_.form().c.find(item.fullName())) {
                if (control->kind == Kind::TextBox) boxes_.push_back(widget);
                if (QWidget* input = window_.inputWidget(*control); input != widget)
                    targets_.push_back(input);
            }
        }
        for (int y = 0; y < window_.height(); y += 3)
            for (int x = 0; x < window_.width(); x += 3)
                if (!window_.childAt(x, y)) background_.emplace_back(x, y);
        other_.setWindowTitle(QStringLiteral("Otra aplicación"));
        other_.resize(200, 30);
    }

    // Performs one random action of the user and says what it was.
    QString step() {
        const int roll = static_cast<int>(pick(100));
        if (roll < 48) return key();
        if (roll < 70) return click();
        if (roll < 82) return move();
        if (roll < 88) return paste(texts_[static_cast<qsizetype>(pick(texts_.size()))]);
        if (roll < 92) return queued();
        if (roll < 95) return drag();
        if (roll < 97) return menu();
        if (roll < 98) return awayAndBack();
        return character();
    }

    // The megabyte, into one of the input boxes that can take it.
    QString megabyte() {
        std::vector<QWidget*> open;
        for (Control* control : window_.form().c.all()) {
            if (control->kind != Kind::TextBox) continue;
            const auto& box = static_cast<const window::TextBox&>(*control);
            if (box.filtered && window::Controls::canFocus(box))
                open.push_back(window_.inputWidget(box));
        }
        QWidget* edit = open[pick(open.size())];
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 3, 5));
        sent += 2;
        const QString done = QStringLiteral("click %1, then ").arg(name(edit)) +
                             paste(QString(1 << 20, QLatin1Char('7')) + QStringLiteral("x"));
        // Once: the clipboard does not keep it for the pastes that follow.
        QGuiApplication::clipboard()->clear();
        return done;
    }

    int keysIntoBoxes = 0;
    long long sent = 0;  // key and mouse events sent or posted to the window

    // While a failure message is up: sometimes more events at the window behind it,
    // which must reach no handler.
    void behindTheMessage() {
        if (pick(3) != 0) return;
        sent += 2;
        QWidget* target = targets_[pick(targets_.size())];
        if (pick(2) == 0)
            QTest::keyClick(target, '7');
        else
            QTest::mouseClick(target, Qt::LeftButton, {}, pointIn(target));
    }

  private:
    std::size_t pick(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }

    QWidget* keyTarget() {
        if (QWidget* focus = QApplication::focusWidget()) return focus;
        if (QWidget* focus = window_.focusWidget()) return focus;
        return &window_;
    }

    QString name(const QWidget* widget) const {
        const Control* control = window_.control(widget);
        return control ? QString::fromStdString(control->fullName()) : QStringLiteral("FORM1");
    }

    QPoint pointIn(const QWidget* widget) {
        return {static_cast<int>(pick(static_cast<std::size_t>(std::max(1, widget->width())))),
                static_cast<int>(pick(static_cast<std::size_t>(std::max(1, widget->height()))))};
    }

    QString key() {
        const QString key = QString::fromLatin1(kKeys[pick(std::size(kKeys))]);
        QWidget* target = keyTarget();
        if (key.size() == 1) {
            QTest::keyClick(target, key.at(0).toLatin1());
            sent += 2;
        } else {
            // A press and a release of the key and of each modifier held with it.
            const QKeySequence sequence = QKeySequence::fromString(key, QKeySequence::PortableText);
            QTest::keySequence(target, sequence);
            sent += 2 + 2 * std::popcount(static_cast<unsigned>(sequence[0].keyboardModifiers()));
        }
        if (qobject_cast<QLineEdit*>(target)) ++keysIntoBoxes;
        return QStringLiteral("key %1 at %2").arg(key, name(target));
    }

    QString character() {
        const QString text = QString::fromUtf16(kCharacters[pick(std::size(kCharacters))]);
        QWidget* target = keyTarget();
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text, Qt::NoModifier);
        sent += 2;
        return QStringLiteral("character %1 at %2").arg(text, name(target));
    }

    QString click() {
        static const char* const kButtons[] = {"cmdcalcular", "cmdcalcular", "cmdcalcular",
                                               "Check1",      "cmdborrar",   "cmdigual"};
        QWidget* target = nullptr;
        QPoint at;
        const std::size_t where = pick(10);
        if (where < 2) {
            target = window_.widget(kButtons[pick(std::size(kButtons))]);
            at = target->rect().center();
        } else if (where < 5) {
            target = boxes_[pick(boxes_.size())];
            at = pointIn(target);
        } else if (where < 8) {
            target = targets_[pick(targets_.size())];
            at = pointIn(target);
        } else {
            // Anywhere in the window: the pointer's event goes to what lies there.
            const QPoint inWindow = pointIn(&window_);
            QWidget* under = window_.childAt(inWindow);
            target = under ? under : &window_;
            at = target->mapFrom(&window_, inWindow);
        }
        const std::size_t how = pick(20);
        if (how == 0) {
            // Press, release, the second press that makes the double click, release.
            QTest::mouseClick(target, Qt::LeftButton, {}, at);
            QTest::mouseDClick(target, Qt::LeftButton, {}, at);
            QTest::mouseRelease(target, Qt::LeftButton, {}, at);
            sent += 4;
            return QStringLiteral("double click on %1").arg(name(target));
        }
        const Qt::MouseButton button = how == 1 ? Qt::RightButton : Qt::LeftButton;
        QTest::mouseClick(target, button, {}, at);
        sent += 2;
        return QStringLiteral("%1 click on %2 at %3,%4")
            .arg(button == Qt::LeftButton ? "left" : "right", name(target))
            .arg(at.x())
            .arg(at.y());
    }

    void sendMove(QWidget* widget, const QPoint& at, Qt::MouseButtons held = Qt::NoButton) {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(widget->mapToGlobal(at)),
                          Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
        ++sent;
    }

    QString move() {
        const std::size_t where = pick(3);
        if (where == 0) {
            QWidget* canvas = window_.inputWidget(window_.form().c.Dibu);
            const QPoint at = pointIn(canvas);
            sendMove(canvas, at);
            return QStringLiteral("move over Dibu at %1,%2").arg(at.x()).arg(at.y());
        }
        if (where == 1) {
            const QPoint at = background_[pick(background_.size())];
            sendMove(&window_, at);
            return QStringLiteral("move over the background at %1,%2").arg(at.x()).arg(at.y());
        }
        QWidget* target = targets_[pick(targets_.size())];
        sendMove(target, pointIn(target));
        return QStringLiteral("move over %1").arg(name(target));
    }

    QString paste(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QWidget* target = keyTarget();
        QTest::keyClick(target, Qt::Key_Insert, Qt::ShiftModifier);
        sent += 4;
        return QStringLiteral("paste \"%1\" at %2").arg(shortened(text), name(target));
    }

    // A full stop and the next action both waiting before either is processed.
    QString queued() {
        QWidget* target = keyTarget();
        const auto post = [&](Qt::Key key, const QString& text, Qt::KeyboardModifiers mods) {
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, mods, text));
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, mods, text));
        };
        post(Qt::Key_Period, QStringLiteral("."), Qt::NoModifier);
        QString next;
        switch (pick(4)) {
            case 0:
                post(Qt::Key_Tab, QString(), Qt::NoModifier);
                next = QStringLiteral("Tab");
                break;
            case 1:
                post(Qt::Key_C, QStringLiteral("c"), Qt::AltModifier);
                next = QStringLiteral("Alt+C");
                break;
            case 2:
                post(Qt::Key_Period, QStringLiteral("."), Qt::NoModifier);
                next = QStringLiteral(".");
                break;
            default: {
                QWidget* other = boxes_[pick(boxes_.size())];
                const QPointF at(other->width() - 3, 5);
                for (const QEvent::Type type :
                     {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                    QCoreApplication::postEvent(
                        other, new QMouseEvent(
                                   type, at, QPointF(other->mapToGlobal(at)), Qt::LeftButton,
                                   type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                   Qt::NoModifier));
                }
                sent += 2;
                next = QStringLiteral("a click on ") + name(other);
            }
        }
        QCoreApplication::processEvents();
        return QStringLiteral("queued at %1: \".\" then %2").arg(name(target), next);
    }

    QString drag() {
        QWidget* box = boxes_[pick(boxes_.size())];
        const QPoint from = pointIn(box), to = pointIn(box);
        QTest::mousePress(box, Qt::LeftButton, {}, from);
        ++sent;
        sendMove(box, to, Qt::LeftButton);
        QTest::mouseRelease(box, Qt::LeftButton, {}, to);
        ++sent;
        return QStringLiteral("drag over %1 from %2 to %3")
            .arg(name(box))
            .arg(from.x())
            .arg(to.x());
    }

    // The box's menu, and one of its actions chosen as soon as it is open.
    QString menu() {
        QWidget* box = boxes_[pick(boxes_.size())];
        const std::size_t choice = pick(6);  // 5: close it without a choice
        QString chosen = QStringLiteral("nothing");
        // Owned here, so that it never fires later when no menu opened.
        QTimer choose;
        choose.setSingleShot(true);
        QObject::connect(&choose, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            const QList<QAction*> actions = menu->actions();
            QAction* action = choice < 5 ? actions.value(choice < 4 ? choice : 5) : nullptr;
            if (action && action->isEnabled()) {
                chosen = action->text();
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            }
            if (menu->isVisible()) menu->close();
        });
        choose.start(0);
        const QPoint at = pointIn(box);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
        QApplication::sendEvent(box, &event);
        ++sent;
        return QStringLiteral("menu of %1: %2").arg(name(box), chosen);
    }

    // Another application takes the activation, and the user comes back.
    QString awayAndBack() {
        other_.show();
        other_.activateWindow();
        const bool away = QTest::qWaitForWindowActive(&other_);
        if (pick(2) == 0) QTest::keyClick(&other_, '5');
        other_.hide();
        window_.activateWindow();
        return away ? QStringLiteral("away to another window and back")
                    : QStringLiteral("another window shown, but not activated");
    }

    MainWindow& window_;
    std::mt19937_64 rng_;
    const QStringList texts_;
    std::vector<QWidget*> targets_;  // every widget of a control, and its input widget
    std::vector<QWidget*> boxes_;
    std::vector<QPoint> background_;
    QLineEdit other_;
};

// What is wrong with the window between two actions; empty when it is sound.
QString whatIsWrong(formscript::QtDriver& driver) {
    window::Form1& form = driver.form();
    if (form.busy()) return QStringLiteral("a handler is still running");
    if (const std::string broken = formscript::brokenInvariant(form); !broken.empty())
        return QString::fromStdString(broken);
    const auto differs = [](const Control& c, const char* what, const std::string& shown,
                            const std::string& held) {
        return QStringLiteral("%1 %2 shows \"%3\", the form holds \"%4\"")
            .arg(QString::fromStdString(c.fullName()), QLatin1String(what),
                 shortened(QString::fromStdString(shown)), shortened(QString::fromStdString(held)));
    };
    for (Control* c : form.c.all()) {
        bool enabled = true;
        int value = 0;
        switch (c->kind) {
            case Kind::TextBox: {
                auto& box = static_cast<window::TextBox&>(*c);
                if (const std::string shown = driver.text(box); shown != box.Text)
                    return differs(*c, "Text", shown, box.Text);
                enabled = box.Enabled;
                break;
            }
            case Kind::Label: {
                auto& label = static_cast<window::Label&>(*c);
                if (const std::string shown = driver.caption(label); shown != label.Caption)
                    return differs(*c, "Caption", shown, label.Caption);
                continue;
            }
            case Kind::CommandButton:
                enabled = static_cast<window::CommandButton&>(*c).Enabled;
                break;
            case Kind::OptionButton:
                enabled = static_cast<window::OptionButton&>(*c).Enabled;
                value = static_cast<window::OptionButton&>(*c).Value ? 1 : 0;
                break;
            case Kind::CheckBox:
                enabled = static_cast<window::CheckBox&>(*c).Enabled;
                value = static_cast<window::CheckBox&>(*c).Value;
                break;
            case Kind::Frame:
                enabled = static_cast<window::Frame&>(*c).Enabled;
                break;
            default:
                continue;
        }
        if (driver.enabled(*c) != enabled)
            return differs(*c, "Enabled", driver.enabled(*c) ? "1" : "0", enabled ? "1" : "0");
        if (driver.value(*c) != value)
            return differs(*c, "Value", std::to_string(driver.value(*c)), std::to_string(value));
    }
    const std::string focus = form.focus() ? form.focus()->fullName() : std::string();
    if (driver.focusName() != focus)
        return QStringLiteral("the focus is on \"%1\" on screen, on \"%2\" in the form")
            .arg(QString::fromStdString(driver.focusName()), QString::fromStdString(focus));
    if (form.focus() && form.focus()->kind == Kind::TextBox) {
        // The caret and selection of the box with the focus, in code points.
        const auto& box = static_cast<const window::TextBox&>(*form.focus());
        const auto* edit = static_cast<const QLineEdit*>(driver.window().inputWidget(box));
        const QString shown = edit->text();
        const auto points = [&](qsizetype units) {
            return static_cast<std::size_t>(QStringView(shown).left(units).toUcs4().size());
        };
        const std::size_t start =
            points(edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition());
        const std::size_t length =
            edit->hasSelectedText() ? points(edit->selectionEnd()) - start : 0;
        if (start != box.sel.start || length != box.sel.length)
            return QStringLiteral("%1 shows the selection %2+%3, the form holds %4+%5")
                .arg(QString::fromStdString(box.fullName()))
                .arg(start)
                .arg(length)
                .arg(box.sel.start)
                .arg(box.sel.length);
    }
    if (driver.caption() != form.Caption) return QStringLiteral("the caption differs");
    return {};
}

}  // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void randomActionsKeepTheWindowSound();
};

namespace {
QtMessageHandler qtTestHandler = nullptr;
}  // namespace

void MonkeyTest::initTestCase() {
    // What the offscreen platform cannot do for a message box or a menu is of no
    // interest here, thousands of times over.
    qtTestHandler = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (message.startsWith(QLatin1String("This plugin does not support"))) return;
            qtTestHandler(type, context, message);
        });
}

void MonkeyTest::randomActionsKeepTheWindowSound() {
    const std::uint64_t seed = fromEnvironment("BALISTRA_MONKEY_SEED", kSeed);
    const int events = static_cast<int>(fromEnvironment("BALISTRA_MONKEY_EVENTS", kEvents));
    const QString replay =
        QStringLiteral("BALISTRA_MONKEY_SEED=%1 BALISTRA_MONKEY_EVENTS=%2").arg(seed).arg(events);
    qInfo("monkey: %s", qPrintable(replay));

    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    Monkey monkey(driver, seed);
    driver.whenMessageShows = [&](QWidget&) { monkey.behindTheMessage(); };
    const int megabyteAt = events / 3;

    std::deque<QString> recent;
    for (int i = 1; i <= events; ++i) {
        if (i == megabyteAt) {
            recent.push_back(monkey.megabyte());
            qInfo("monkey: action %d: %s", i, qPrintable(recent.back()));
        } else {
            recent.push_back(monkey.step());
        }
        if (recent.size() > 25) recent.pop_front();
        QCoreApplication::processEvents();
        QString wrong;
        if (!window.isActiveWindow()) {
            // The offscreen platform activates a popup menu and leaves no window
            // active when it closes; a window manager gives the activation back.
            if (!QApplication::activeWindow()) window.activateWindow();
            if (!QTest::qWaitForWindowActive(&window))
                wrong = QStringLiteral("the window does not get the activation back");
        }
        if (wrong.isEmpty()) wrong = whatIsWrong(driver);
        if (wrong.isEmpty()) continue;
        QString log;
        for (const QString& action : recent) log += QStringLiteral("\n  ") + action;
        QFAIL(
            qPrintable(QStringLiteral("after action %1 of %2: %3\nlast actions:%4\nreplay with %5")
                           .arg(i)
                           .arg(events)
                           .arg(wrong, log, replay)));
    }
    qInfo(
        "monkey: %d actions (%lld Qt key and mouse events), %d keys into boxes, %zu failure "
        "messages answered, %d beeps",
        events, monkey.sent, monkey.keysIntoBoxes, driver.messages().size(), driver.beeps());
}

QTEST_MAIN(MonkeyTest)
#include "monkey_test.moc"
