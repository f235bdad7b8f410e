// Input assistance on the real widgets, driven with Qt's own key and mouse events:
// the keystroke filter (including a full stop with the user's next action already
// waiting), the velocity and direction modes switched by clicking the option
// buttons, the component conversion when a component box is left, and the range
// check of the cosine, whose failure is reported once. Each story is also run on
// the window model, and the window must end exactly as the model does.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "formscript/engine.h"
#include "formscript/model_driver.h"
#include "formscript/qt_driver.h"
#include "qt/mainwindow.h"
#include "qt_test_support.h"

using window::qt::MainWindow;

namespace {

using qttest::focusName;
using qttest::run;
using qttest::text;

// The whole state as the model prints it after the same story.
QString modelDump(const QString& story) {
    formscript::ModelDriver model;
    run(model, story);
    return QString::fromStdString(run(model, QStringLiteral("dump")));
}

QString windowDump(formscript::QtDriver& driver) {
    return QString::fromStdString(run(driver, QStringLiteral("dump")));
}

// One key as the user types it at the widget with the focus: a single character
// is that character's key, anything else a key sequence ("Ctrl+V", "Home", "Del").
void press(const QString& key) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    if (key.size() == 1)
        QTest::keyClick(target, key.at(0).toLatin1());
    else
        QTest::keySequence(target, QKeySequence::fromString(key, QKeySequence::PortableText));
}

// The flags that make up a mode, as the widgets show them:
// opt2 opt1 txtvinicial txtv0x txtv0y Frame2 opta optb optb.Enabled txtangulo txtsin txtcos
QString modeShown(MainWindow& window) {
    window::Controls& c = window.form().c;
    QString s;
    const auto bit = [&](bool b) { s += b ? QLatin1Char('1') : QLatin1Char('0'); };
    for (window::OptionButton* option : {&c.opt2, &c.opt1})
        bit(static_cast<QRadioButton*>(window.inputWidget(*option))->isChecked());
    for (const window::Control* box : std::initializer_list<const window::Control*>{
             &c.txtvinicial, &c.txtv0x, &c.txtv0y, &c.Frame2})
        bit(window.ownEnabled(*box));
    for (window::OptionButton* option : {&c.opta, &c.optb})
        bit(static_cast<QRadioButton*>(window.inputWidget(*option))->isChecked());
    for (const window::Control* control :
         std::initializer_list<const window::Control*>{&c.optb, &c.txtangulo, &c.txtsin, &c.txtcos})
        bit(window.ownEnabled(*control));
    return s;
}
const QString kSpeedAngle = QStringLiteral("101001101100");
const QString kSpeedSineCosine = QStringLiteral("101001011011");
const QString kComponents = QStringLiteral("010110100100");

// Posts a key press and its release, queued behind whatever is waiting already.
void postKey(QWidget* target, Qt::Key key, const QString& text, Qt::KeyboardModifiers mods = {}) {
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, mods, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, mods, text));
}

void postClick(QWidget* target, const QPoint& at) {
    const QPointF local(at), global(target->mapToGlobal(at));
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QCoreApplication::postEvent(
            target, new QMouseEvent(type, local, global, Qt::LeftButton, held, Qt::NoModifier));
    }
}

}  // namespace

class InputQtTest : public QObject {
    Q_OBJECT

  private slots:
    void filterTakesWhatANumberNeeds_data();
    void filterTakesWhatANumberNeeds();
    void commaOfAFullStopStaysInItsBox_data();
    void commaOfAFullStopStaysInItsBox();
    void optionButtonsSwitchTheModes_data();
    void optionButtonsSwitchTheModes();
    void leavingAComponentBoxConverts_data();
    void leavingAComponentBoxConverts();
    void cosineFailureIsReportedOnce_data();
    void cosineFailureIsReportedOnce();
};

void InputQtTest::filterTakesWhatANumberNeeds_data() {
    // `keys` go to the focused widget as real key events; `modelKeys` are the same
    // keystrokes for the window model, or empty where the model has no word for
    // them (keys that produce no character are the line edit's own).
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("modelKeys");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QString>("clipboard");  // after the keys; null: not looked at

    QTest::newRow("a full stop becomes the decimal comma, with no beep")
        << "click txtkmh" << QStringList{"9", ".", "8"} << "keys 9.8"
        << "txtkmh"
        << "9,8" << 0 << QString();
    QTest::newRow("letters beep and are discarded, the exponent letter too")
        << "click txtkmh" << QStringList{"1", "e", "5", "E", "x"} << "keys 1e5Ex"
        << "txtkmh"
        << "15" << 3 << QString();
    QTest::newRow("signs and commas pass anywhere, to be read later")
        << "click txtangulo" << QStringList{"-", "-", "5", "+", ",", ","} << "keys --5+,,"
        << "txtangulo"
        << "60--5+,," << 0 << QString();
    QTest::newRow("Enter, Esc and Space beep and leave the text")
        << "click txtry0" << QStringList{"Return", "Esc", "Space"} << "key 13\nkey 27\nkeys \\s"
        << "txtry0"
        << "15" << 3 << QString();
    QTest::newRow("Backspace deletes")
        << "click txtry0" << QStringList{"Backspace", "7"} << "key 8\nkeys 7"
        << "txtry0"
        << "17" << 0 << QString();
    QTest::newRow("Ctrl+V is refused with a beep and pastes nothing")
        << "click txtrx0\ntab" << QStringList{"Ctrl+V"} << "key 22"
        << "txtry0"
        << "15" << 1 << QString();
    QTest::newRow("Ctrl+X and Ctrl+Z are refused: the selection stays, the clipboard too")
        << "click txtrx0\ntab" << QStringList{"Ctrl+X", "Ctrl+Z"} << "key 24\nkey 26"
        << "txtry0"
        << "15" << 2 << "77";
    QTest::newRow("Ctrl+C passes and copies the selection")
        << "click txtrx0\ntab" << QStringList{"Ctrl+C"} << "key 3"
        << "txtry0"
        << "15" << 0 << "15";
    QTest::newRow("arrows, Home, End and Delete edit as usual, unfiltered")
        << "click txtry0" << QStringList{"Home", "Del", "End", "Left", "8", "Right", "9"} << ""
        << "txtry0"
        << "859" << 0 << QString();
    QTest::newRow("Shift with Home selects what the next digit replaces")
        << "click txtvinicial" << QStringList{"Left", "Shift+Home", "4", "End", "."} << ""
        << "txtvinicial"
        << "40," << 0 << QString();
    QTest::newRow("both acceleration boxes filter alike")
        << "click txtaccelinicial(0)\ntab" << QStringList{"1", "x", ".", "5"} << "keys 1x.5"
        << "txtaccelinicial(1)"
        << "1,5" << 1 << QString();
}

void InputQtTest::filterTakesWhatANumberNeeds() {
    QFETCH(QString, setup);
    QFETCH(QStringList, keys);
    QFETCH(QString, modelKeys);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(int, beeps);
    QFETCH(QString, clipboard);
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    QGuiApplication::clipboard()->setText(QStringLiteral("77"));
    run(driver, setup);
    for (const QString& key : keys) press(key);

    QCOMPARE(::text(window, box.toLatin1().constData()), text);
    QCOMPARE(driver.beeps(), beeps);
    QCOMPARE(focusName(window), box);
    if (!clipboard.isNull()) QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    // The box handed whatever it edited itself back to the form.
    const auto& model = static_cast<window::TextBox&>(*window.form().c.find(box.toStdString()));
    QCOMPARE(QString::fromStdString(model.Text), text);
    if (!modelKeys.isEmpty()) QCOMPARE(windowDump(driver), modelDump(setup + '\n' + modelKeys));
}

void InputQtTest::commaOfAFullStopStaysInItsBox_data() {
    // "2" is typed into txtrx0; then a full stop and the user's next action are both
    // queued before either is processed.
    QTest::addColumn<QString>("next");  // the next action, as a formscript line
    QTest::addColumn<QString>("focus");
    QTest::newRow("Tab") << "tab"
                         << "txtry0";
    QTest::newRow("Shift+Tab") << "backtab"
                               << "Check1";
    QTest::newRow("a click on another box") << "click txtkmh"
                                            << "txtkmh";
    QTest::newRow("Alt+C, which reads the box") << "alt c"
                                                << "cmdcalcular";
    QTest::newRow("another full stop") << "keys ."
                                       << "txtrx0";
}

void InputQtTest::commaOfAFullStopStaysInItsBox() {
    QFETCH(QString, next);
    QFETCH(QString, focus);
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    run(driver, QStringLiteral("fill txtrx0 2"));
    QWidget* box = window.widget("txtrx0");
    postKey(box, Qt::Key_Period, QStringLiteral("."));
    if (next == QLatin1String("tab"))
        postKey(box, Qt::Key_Tab, QString());
    else if (next == QLatin1String("backtab"))
        postKey(box, Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    else if (next == QLatin1String("click txtkmh"))
        postClick(window.widget("txtkmh"), QPoint(window.widget("txtkmh")->width() - 3, 5));
    else if (next == QLatin1String("alt c"))
        postKey(box, Qt::Key_C, QStringLiteral("c"), Qt::AltModifier);
    else
        postKey(box, Qt::Key_Period, QStringLiteral("."));
    QCoreApplication::processEvents();

    const QString typed = next == QLatin1String("keys .") ? "2,," : "2,";
    QCOMPARE(text(window, "txtrx0"), typed);
    QCOMPARE(text(window, "txtkmh"), QString());
    QCOMPARE(focusName(window), focus);
    QCOMPARE(driver.beeps(), 0);
    QCOMPARE(windowDump(driver), modelDump("fill txtrx0 2.\n" + next));
}

void InputQtTest::optionButtonsSwitchTheModes_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("mode");
    QTest::newRow("optb: sine and cosine") << QStringList{"optb"} << kSpeedSineCosine;
    QTest::newRow("optb, opta: back to the angle") << QStringList{"optb", "opta"} << kSpeedAngle;
    QTest::newRow("optb, opt1: components, with opta selected")
        << QStringList{"optb", "opt1"} << kComponents;
    QTest::newRow("optb, opt1, opt2: speed resumes with the angle")
        << QStringList{"optb", "opt1", "opt2"} << kSpeedAngle;
    QTest::newRow("the direction options are out of reach in components mode")
        << QStringList{"opt1", "optb", "opta"} << kComponents;
    QTest::newRow("the selected option clicked again changes nothing")
        << QStringList{"opt2", "opta"} << kSpeedAngle;
}

void InputQtTest::optionButtonsSwitchTheModes() {
    QFETCH(QStringList, clicks);
    QFETCH(QString, mode);
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    QString story;
    for (const QString& option : clicks) {
        QTest::mouseClick(window.widget(option.toStdString()), Qt::LeftButton);
        story += "click " + option + '\n';
    }
    QCOMPARE(modeShown(window), mode);
    // Disabling a box keeps its text.
    QCOMPARE(text(window, "txtvinicial"), QStringLiteral("30"));
    QCOMPARE(windowDump(driver), modelDump(story));
}

void InputQtTest::leavingAComponentBoxConverts_data() {
    // Components mode, 3 and 4 typed into the component boxes (the box named last
    // keeps the focus), then the box is left.
    QTest::addColumn<QString>("typing");
    QTest::addColumn<QString>("leave");
    QTest::addColumn<QString>("focus");
    const QString yThenX = QStringLiteral("fill txtv0y 4\nfill txtv0x 3");
    const QString xThenY = QStringLiteral("fill txtv0x 3\nfill txtv0y 4");
    QTest::newRow("Tab from txtv0y to where it was headed, past the then disabled speed")
        << xThenY << "tab"
        << "txtaccelinicial(0)";
    QTest::newRow("Tab from txtv0x to txtv0y, which the conversion disables") << yThenX << "tab"
                                                                              << "txtvinicial";
    QTest::newRow("Shift+Tab from txtv0y to txtv0x, which the conversion disables")
        << xThenY << "backtab"
        << "txtvinicial";
    QTest::newRow("a click on txtrx0") << yThenX << "click txtrx0"
                                       << "txtrx0";
    QTest::newRow("a click on Calcular, which then calculates at 5 m/s and 53,13°")
        << xThenY << "click cmdcalcular"
        << "cmdcalcular";
    QTest::newRow("Alt+C") << yThenX << "alt c"
                           << "cmdcalcular";
}

void InputQtTest::leavingAComponentBoxConverts() {
    QFETCH(QString, typing);
    QFETCH(QString, leave);
    QFETCH(QString, focus);
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    const QString story = "click opt1\n" + typing + '\n' + leave;
    run(driver, story);
    QCOMPARE(text(window, "txtangulo"), QStringLiteral("53,130102354156"));
    QCOMPARE(text(window, "txtvinicial"), QStringLiteral("5"));
    QCOMPARE(modeShown(window), kSpeedAngle);
    QCOMPARE(focusName(window), focus);
    QVERIFY(driver.messages().empty());
    QCOMPARE(windowDump(driver), modelDump(story));
}

void InputQtTest::cosineFailureIsReportedOnce_data() {
    // Sine/cosine mode with "-" typed into txtcos, which keeps the focus; then the
    // box is left. Each message is named by the handler that showed it: Calcular
    // keeps itself disabled until its own report.
    QTest::addColumn<QString>("leave");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<QString>("focus");
    const QString leaving = QStringLiteral("txtcos_LostFocus");
    const QString calcular = QStringLiteral("Cmdcalcular_Click");
    QTest::newRow("a click on Calcular, which reads the same cosine")
        << "click cmdcalcular" << QStringList{leaving, calcular} << "cmdcalcular";
    QTest::newRow("Alt+C") << "alt c" << QStringList{leaving, calcular} << "cmdcalcular";
    QTest::newRow("a click on txtrx0") << "click txtrx0" << QStringList{leaving} << "txtrx0";
    QTest::newRow("Tab") << "tab" << QStringList{leaving} << "txtaccelinicial(0)";
    QTest::newRow("Shift+Tab") << "backtab" << QStringList{leaving} << "txtsin";
    QTest::newRow("Alt+B, whose clearing succeeds")
        << "alt b" << QStringList{leaving} << "cmdborrar";
    QTest::newRow("Enter, which stays in the box") << "key 13" << QStringList{} << "txtcos";
}

void InputQtTest::cosineFailureIsReportedOnce() {
    QFETCH(QString, leave);
    QFETCH(QStringList, reports);
    QFETCH(QString, focus);
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    const QString setup = QStringLiteral("click optb\nfill txtcos -");
    run(driver, setup);
    QStringList shown;
    driver.whenMessageShows = [&](QWidget&) {
        const bool calcularRuns = !window.form().c.cmdcalcular.Enabled;
        shown << (calcularRuns ? "Cmdcalcular_Click" : "txtcos_LostFocus");
        // The box holds what was typed while its failure is shown.
        QCOMPARE(text(window, "txtcos"), QStringLiteral("-"));
    };
    run(driver, leave);
    // Once the message boxes have gone and the window is active again, no leave
    // handler runs a second time.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCoreApplication::processEvents();
    QCOMPARE(shown, reports);
    QCOMPARE(focusName(window), focus);
    QCOMPARE(text(window, "txtcos"), QStringLiteral("-"));
    QVERIFY(window.ownEnabled(window.form().c.cmdcalcular));
    const std::string typeMismatch =
        "Error|Imposible realizar cálculo.\r\nTipo de error: No coinciden los tipos";
    QCOMPARE(driver.messages(),
             std::vector<std::string>(static_cast<std::size_t>(reports.size()), typeMismatch));
    QCOMPARE(windowDump(driver), modelDump(setup + '\n' + leave));
}

QTEST_MAIN(InputQtTest)
#include "input_qt_test.moc"
