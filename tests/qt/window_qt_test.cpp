// The window on screen, driven through its real widgets with Qt's own events: the
// focus order, leave handlers before clicks, access keys, keys on buttons and
// boxes, the Calculate command and its failure message, the pointer over the plot,
// captions that fit, the plot painted pixel for pixel, accessible names, and two
// windows side by side.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "controls/layout.h"
#include "formscript/engine.h"
#include "formscript/model_driver.h"
#include "formscript/qt_driver.h"
#include "qt/mainwindow.h"
#include "qt/plotbox.h"
#include "qt/remembered.h"
#include "qt_test_support.h"

using window::qt::MainWindow;

namespace {

using qttest::focusName;
using qttest::run;
using qttest::text;

// Returns the widget the window keeps for Calcular, looked up by its control name on each call, so
// it always refers to the window passed in; several tests click it or compare the window's focus
// widget against it.
QWidget* calcular(MainWindow& window) {
    return window.widget("cmdcalcular");
}

// What a failure message box showed, and the window behind it at that moment.
struct Shown {
    // Title and body text as the message box showed them; the failure test compares both word for
    // word, including the "\r\n" between the two lines of the body.
    QString title, text;
    QMessageBox::Icon icon;
    // The set of standard buttons on the box; the error box is expected to have exactly Ok.
    QMessageBox::StandardButtons buttons;
    QString okText;  // the button's caption
    // Taken from the box itself, so a box that the window left without application modality would
    // show here.
    Qt::WindowModality modality;
    // The box's parent widget; the failure test expects it to be the driver's main window, so the
    // box belongs to that window rather than standing alone.
    QWidget* owner;
    // Read from the main window, not from QApplication: while the box is active Qt reports the box
    // as holding the focus, but the window still remembers the widget that had it, and that is the
    // value compared here.
    QWidget* windowFocus;  // the window's own focus widget
    // Read from the form's model, not from the QPushButton; the widget may stay enabled on screen
    // while the form has the button disabled (see calcularKeepsTheFocusThroughItsFailingRun).
    bool calcularEnabled;  // the form's flag
    // Empty before Calcular has written its defaults and "0" after, which is how
    // leaveHandlerRunsOnceBeforeTheClick tells which of the two messages came first.
    QString txtcos;        // the box as shown
};

// Installs a hook that appends one Shown to `shown` for each message box the driver shows. The
// lambda keeps references to both `driver` and `shown`, so the vector must outlive every action
// that can still raise a message through this driver; each test keeps both as locals in the same
// scope for that reason.
void recordMessages(formscript::QtDriver& driver, std::vector<Shown>& shown) {
    // Runs while the box is up, so every field is a snapshot of the window at the moment the
    // message appears, before anything that happens once the box goes.
    driver.whenMessageShows = [&driver, &shown](QWidget& widget) {
        // The hook only receives a QWidget; the cast relies on the driver passing the message box
        // itself.
        auto& box = static_cast<QMessageBox&>(widget);
        MainWindow& window = driver.window();
        // Fields are filled in declaration order of Shown; adding a field there means adding its
        // value at the same position here.
        shown.push_back({box.windowTitle(), box.text(), box.icon(), box.standardButtons(),
                         box.button(QMessageBox::Ok)->text(), box.windowModality(),
                         box.parentWidget(), window.focusWidget(),
                         window.form().c.cmdcalcular.Enabled, text(window, "txtcos")});
    };
}

}  // namespace

// Qt Test runs each private slot as one test, in declaration order; a slot ending in _data fills
// the table of rows that the slot of the same name without the suffix then runs once per row,
// reading the columns with QFETCH.
class WindowQtTest : public QObject {
    Q_OBJECT

  private slots:
    void opensFixedWithItsCaption();
    void placesControlsAtFifteenTwipsAPixel_data();
    void placesControlsAtFifteenTwipsAPixel();
    void tabFollowsTheFocusOrder_data();
    void tabFollowsTheFocusOrder();
    void leaveHandlerRunsOnceBeforeTheClick();
    void accessKeysFocusAndClick_data();
    void accessKeysFocusAndClick();
    void enterAndSpacePressOnlyAFocusedButton_data();
    void enterAndSpacePressOnlyAFocusedButton();
    void keysWithoutACharacterEditTheBoxItself_data();
    void keysWithoutACharacterEditTheBoxItself();
    void boxMenuPutsTextWithNoKeyPress_data();
    void boxMenuPutsTextWithNoKeyPress();
    void arrowKeysSelectWithinAnOptionGroup();
    void clickOnAnOptionsLabelSelectsNothing();
    void clickOnCalcularFillsTheResults();
    void failureMessageIsTheErrorBox();
    void fileDialogSpeaksSpanish();
    void noUserActionReachesTheFormWhileAHandlerRuns();
    void calcularKeepsTheFocusThroughItsFailingRun();
    void pointerOverThePlotReadsUserUnits_data();
    void pointerOverThePlotReadsUserUnits();
    void longResultsShowTheirStart_data();
    void longResultsShowTheirStart();
    void focusedControlsShowTheFocusIndicator_data();
    void focusedControlsShowTheFocusIndicator();
    void accessKeysAreUnderlinedOnlyWhileAltIsHeld();
    void captionsFitTheirPlaces_data();
    void captionsFitTheirPlaces();
    void plotIsPaintedPixelForPixel_data();
    void plotIsPaintedPixelForPixel();
    void windowGrows_data();
    void windowGrows();
    void windowOpensAtItsRememberedSize_data();
    void windowOpensAtItsRememberedSize();
    void assistiveTechnologiesSeeRadioButtonsInTheirGroups();
    void plotsBorderIsPartOfThePlotsObject();
    void assistiveActionsEnterTheForm_data();
    void assistiveActionsEnterTheForm();
    void boxesHaveAccessibleNames_data();
    void boxesHaveAccessibleNames();
    void twoWindowsAreIndependent();
    void screenReaderHearsWhatTheFormSays_data();
    void screenReaderHearsWhatTheFormSays();
    void modelAndWindowAgree_data();
    void modelAndWindowAgree();
};

// The window as it first opens through a QtDriver: its title, where the focus starts, its size
// limits and scale, and where it lands on the screen.
void WindowQtTest::opensFixedWithItsCaption() {
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    QCOMPARE(window.windowTitle(), QStringLiteral("Balistra by VeLkArO v1.3.29"));
    // The focus starts in txtrx0 without any click from the test.
    QCOMPARE(focusName(), QStringLiteral("txtrx0"));
    // optb's caption is set, though its box is too narrow to show it.
    QCOMPARE(qobject_cast<QAbstractButton*>(window.widget("optb"))->text(),
             QStringLiteral("Option2"));
    // At the layout's size, which is the least; it may grow (windowGrows).
    QCOMPARE(window.size(), QSize(782, 300));
    // The minimum equals the opening size, so the window can never be made smaller than the layout
    // at 100 %.
    QCOMPARE(window.minimumSize(), QSize(782, 300));
    // Both maximum dimensions exceed the layout, so the window can still grow (see windowGrows).
    QVERIFY(window.maximumSize().width() > 782 && window.maximumSize().height() > 300);
    QCOMPARE(window.scale(), 1.0);
    // At 183, 246, or as near as the screen allows.
    const QRect available = window.screen()->availableGeometry();
    // On a screen smaller than 782 by 300 the window cannot fit whole, so only then is it allowed
    // to leave the available area.
    QVERIFY(available.contains(window.geometry()) || available.width() < 782 ||
            available.height() < 300);
    // The exact top-left corner is checked only when the whole rectangle fits at 183, 246;
    // otherwise the window is moved to fit and any position inside the screen passes.
    if (available.contains(QRect(183, 246, 782, 300)))
        QCOMPARE(window.geometry().topLeft(), QPoint(183, 246));
}

// Each row gives a control's expected rectangle in window pixels: its top-left mapped into the
// window and its own size.
void WindowQtTest::placesControlsAtFifteenTwipsAPixel_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("inWindow");
    QTest::newRow("box in the window") << "txtrx0" << QRect(104, 16, 41, 19);
    // Frame1 stands at 0, 40, so this box, 104, 48 in the window, is at 104, 8 inside its frame;
    // the test measures in window coordinates, so a frame's offset is included.
    QTest::newRow("box in Frame1, which stands at 0, 40") << "txtv0x" << QRect(104, 48, 41, 19);
    QTest::newRow("button") << "cmdcalcular" << QRect(216, 112, 81, 17);
    // The plot's outer size, 313 by 225, includes its border; the drawing inside is 309 by 221
    // pixels (see pointerOverThePlotReadsUserUnits_data).
    QTest::newRow("plot box, outer size") << "Dibu" << QRect(464, 24, 313, 225);
    QTest::newRow("fixed-size readout") << "lblmouse" << QRect(456, 280, 312, 17);
}

// A bare MainWindow suffices here: placement is fixed at construction, so no driver or script is
// needed.
void WindowQtTest::placesControlsAtFifteenTwipsAPixel() {
    QFETCH(QString, control);
    QFETCH(QRect, inWindow);
    MainWindow window;
    QWidget* widget = window.widget(control.toStdString());
    // mapTo adds the offsets of every parent up to the window, so controls inside frames and
    // top-level controls are compared in the same coordinates.
    QCOMPARE(QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size()), inWindow);
}

// Each row runs a setup script to place the focus, then presses Tab (or Shift+Tab) once per name
// in `focus` and expects the focus on that control after each press.
void WindowQtTest::tabFollowsTheFocusOrder_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QStringList>("focus");  // after each Tab (or Shift+Tab)
    QTest::newRow("at start the disabled component and sine boxes are skipped")
        << "click txtry0" << true << QStringList{"txtvinicial", "txtangulo", "txtaccelinicial(0)"};
    QTest::newRow("from txtmin to the check box, then around to txtrx0")
        << "click txtmin" << true << QStringList{"Check1", "txtrx0"};
    QTest::newRow("backwards, an option group is one stop: its selected button")
        << "click txtrx0" << false << QStringList{"Check1", "txtmin", "opta", "opt2", "Dibu"};
    QTest::newRow("sine/cosine mode reaches txtsin and txtcos")
        << "click optb\nclick txtvinicial" << true
        << QStringList{"txtsin", "txtcos", "txtaccelinicial(0)"};
    // After opt1 the speed box and everything in the disabled Frame2 are skipped, so the next stop
    // after txtv0y is the first acceleration box.
    QTest::newRow("components mode skips the speed and the disabled Frame2")
        << "click opt1\nclick txtv0y" << true << QStringList{"txtaccelinicial(0)"};
}

// The keys go to whatever widget Qt has focused at each step, as a real key press would, so a step
// that leaves the focus on the wrong widget also sends the next key from there.
void WindowQtTest::tabFollowsTheFocusOrder() {
    QFETCH(QString, setup);
    QFETCH(bool, forward);
    QFETCH(QStringList, focus);
    formscript::QtDriver driver;
    run(driver, setup);
    for (const QString& expected : focus) {
        if (forward)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focusName(), expected);
    }
}

// Clicking Calcular while txtsin holds "-" must run txtsin's leave handler once, before Calcular's
// own click handler, with the focus already on Calcular.
void WindowQtTest::leaveHandlerRunsOnceBeforeTheClick() {
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    std::vector<Shown> shown;
    recordMessages(driver, shown);
    // Choosing optb enables the sine box; "-" typed there is not a number, which both the leave
    // handler and Calcular report.
    run(driver, "click optb\nfill txtsin -");
    // A real mouse click, so Qt moves the focus off txtsin before the button's click arrives.
    QTest::mouseClick(calcular(window), Qt::LeftButton);

    // The leave handler of txtsin reports "-" first, before Calcular has begun (no
    // defaults written yet); then Calcular reads the same "-" and reports it too.
    // The message box taking the keyboard runs no leave handler again.
    QCOMPARE(shown.size(), std::size_t{2});
    // The first message comes while Calcular is still enabled and txtcos still empty, proving it
    // came from the leave handler before Calcular started.
    QVERIFY(shown[0].calcularEnabled);
    QCOMPARE(shown[0].txtcos, QString());
    // The second comes from Calcular itself: it has disabled its button and already written its
    // default "0" into txtcos before failing on the same "-".
    QVERIFY(!shown[1].calcularEnabled);
    QCOMPARE(shown[1].txtcos, QStringLiteral("0"));
    // In both messages the window's own focus widget is Calcular, so the focus moved there before
    // either handler ran and did not move back to txtsin.
    for (const Shown& s : shown) QCOMPARE(s.windowFocus, calcular(window));
    QCOMPARE(text(window, "txtsin"), QStringLiteral("-"));
    // The window is active again once the box has gone.
    QTRY_COMPARE(focusName(), QStringLiteral("cmdcalcular"));
}

// Each row runs a setup, presses Alt with one key, then checks where the focus went and what one
// box shows.
void WindowQtTest::accessKeysFocusAndClick_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<char>("key");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("boxText");
    QTest::newRow("Alt+C calculates") << "" << 'c' << "cmdcalcular"
                                      << "txtvuelo"
                                      << "5,82750274959999";
    // 36 km/h divided by 3.6 gives 10 m/s, shown in txtms with no decimals.
    QTest::newRow("Alt+= converts km/h") << "fill txtkmh 36" << '=' << "cmdigual"
                                         << "txtms"
                                         << "10";
    // After a calculation, Alt+B must empty the plot (checked at the test's end) while the result
    // boxes keep their text.
    QTest::newRow("Alt+B clears the plot and leaves the boxes")
        << "click cmdcalcular" << 'b' << "cmdborrar"
        << "txtvuelo"
        << "5,82750274959999";
    // The component box txtv0y still has the focus when Alt+C arrives; its leave handler first
    // turns the components 3 and 4 into the speed, the square root of 9 + 16, that is 5, before
    // Calcular runs.
    QTest::newRow("Alt+C from a component box converts it first")
        << "click opt1\nfill txtv0x 3\nfill txtv0y 4" << 'c' << "cmdcalcular"
        << "txtvinicial"
        << "5";
}

void WindowQtTest::accessKeysFocusAndClick() {
    QFETCH(QString, setup);
    QFETCH(char, key);
    QFETCH(QString, focus);
    QFETCH(QString, box);
    QFETCH(QString, boxText);
    formscript::QtDriver driver;
    run(driver, setup);
    // Sent to the focused widget, not to the button, so the access key must be routed through the
    // window the way a keyboard press would be.
    QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
    QCOMPARE(focusName(), focus);
    // toLatin1 gives the const char* that qttest::text takes; box names are plain ASCII.
    QCOMPARE(text(driver.window(), box.toLatin1().constData()), boxText);
    // Only the Borrar row checks the plot; the other rows either calculate or leave it alone.
    if (key == 'b') QCOMPARE(driver.form().dibu.points(), 0u);
    // None of these rows may raise a message box.
    QVERIFY(driver.messages().empty());
}

// Each row places the focus, presses one key, and states whether a calculation happened (txtvuelo
// filled) and how many beeps the box's filter gave.
void WindowQtTest::enterAndSpacePressOnlyAFocusedButton_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("calculates");
    QTest::addColumn<int>("beeps");
    // Tab from the last acceleration box lands on Calcular, so Enter there presses it.
    QTest::newRow("Enter on the focused Calcular")
        << "click txtaccelinicial(1)\ntab" << int(Qt::Key_Return) << true << 0;
    QTest::newRow("Space on the focused Calcular")
        << "click txtaccelinicial(1)\ntab" << int(Qt::Key_Space) << true << 0;
    // A box does not pass Enter to a default button; its key filter rejects the key and beeps once
    // instead.
    QTest::newRow("Enter in a box presses no button (and the filter beeps)")
        << "click txtaccelinicial(1)" << int(Qt::Key_Return) << false << 1;
    QTest::newRow("Esc in a box presses no button")
        << "click txtaccelinicial(1)" << int(Qt::Key_Escape) << false << 1;
    // Tab from txtmodulo lands on Borrar; Enter presses Borrar only, so nothing is calculated.
    QTest::newRow("Enter on the focused Borrar presses only Borrar")
        << "click txtmodulo\ntab" << int(Qt::Key_Return) << false << 0;
}

void WindowQtTest::enterAndSpacePressOnlyAFocusedButton() {
    QFETCH(QString, setup);
    QFETCH(int, key);
    QFETCH(bool, calculates);
    QFETCH(int, beeps);
    formscript::QtDriver driver;
    run(driver, setup);
    // keyClick sends both press and release; a push button pressed by Space clicks on the release,
    // so both events are needed.
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
    // txtvuelo is empty until a calculation fills it, so a non-empty box means Calcular ran.
    QCOMPARE(!text(driver.window(), "txtvuelo").isEmpty(), calculates);
    // In every row the acceleration box keeps its default "-9,8": neither Enter, Space nor Esc may
    // reach the box's text.
    QCOMPARE(text(driver.window(), "txtaccelinicial(1)"), QStringLiteral("-9,8"));
    // Beeps counted since the driver was made, so the setup clicks and Tab must give none.
    QCOMPARE(driver.beeps(), beeps);
}

// A negative entry means the key is pressed with Shift held. Worked: "15" with the caret at its
// end, Shift+Left selects the "5", Right collapses the selection to its end without removing it,
// and "7" goes after it, giving "157".
void WindowQtTest::keysWithoutACharacterEditTheBoxItself_data() {
    // txtry0 holds "15" with the caret at its end; then these keys, then "7".
    QTest::addColumn<QList<int>>("keys");  // Qt::Key, Shift held for negative values
    QTest::addColumn<QString>("text");
    QTest::newRow("Left moves the caret") << QList<int>{Qt::Key_Left} << "175";
    QTest::newRow("Home then Delete removes the first digit")
        << QList<int>{Qt::Key_Home, Qt::Key_Delete} << "75";
    // Shift+Home selects all of "15", and the typed "7" replaces the selection, leaving "7".
    QTest::newRow("Shift+Home selects, the digit replaces") << QList<int>{-Qt::Key_Home} << "7";
    QTest::newRow("Shift+Left selects one, Right drops it")
        << QList<int>{-Qt::Key_Left, Qt::Key_Right} << "157";
}

// Keys without a character are handled by the QLineEdit itself; the form must then take over the
// edited text and caret so that its own handling of the typed "7" lands in the right place.
void WindowQtTest::keysWithoutACharacterEditTheBoxItself() {
    QFETCH(QList<int>, keys);
    QFETCH(QString, text);
    formscript::QtDriver driver;
    run(driver, "click txtry0");
    QWidget* box = driver.window().widget("txtry0");
    // std::abs recovers the key from a negative entry; the sign alone chooses the Shift modifier.
    for (const int key : keys)
        QTest::keyClick(box, static_cast<Qt::Key>(std::abs(key)),
                        key < 0 ? Qt::ShiftModifier : Qt::NoModifier);
    // Sent straight to the box, which still has the focus after the editing keys above.
    QTest::keyClick(box, '7');
    // The box edited itself and handed its text and caret back to the form, which
    // typed the "7" where the caret was.
    QCOMPARE(::text(driver.window(), "txtry0"), text);
    // The form's model must hold the same text, proving the box's own edits were handed back to
    // the form.
    QCOMPARE(QString::fromStdString(driver.form().c.txtry0.Text), text);
}

// Each row opens a box's context menu, chooses one action by its caption, and checks the box's
// text and the clipboard afterwards; the clipboard starts as "x.y" in every row.
void WindowQtTest::boxMenuPutsTextWithNoKeyPress_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboard");
    // Paste goes around the key filter: "x.y" would be refused as typing, yet txtrx0 ends as
    // "0x.y", the pasted text after the caret following its "0".
    QTest::newRow("Pegar into a filtered box takes any text") << "click txtrx0"
                                                              << "txtrx0"
                                                              << "Pegar"
                                                              << "0x.y"
                                                              << "x.y";
    // Tab into txtvinicial selects its whole "30"; cutting empties the box and leaves "30" on the
    // clipboard.
    QTest::newRow("Cortar takes the selection out") << "click txtry0\ntab"
                                                    << "txtvinicial"
                                                    << "Cortar"
                                                    << ""
                                                    << "30";
    // txtms is read-only, so Pegar is disabled in its menu; the box stays empty and the clipboard
    // keeps "x.y".
    QTest::newRow("Pegar is refused by a read-only box") << "alt ="
                                                         << "txtms"
                                                         << "Pegar"
                                                         << ""
                                                         << "x.y";
}

void WindowQtTest::boxMenuPutsTextWithNoKeyPress() {
    QFETCH(QString, setup);
    QFETCH(QString, box);
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    formscript::QtDriver driver;
    run(driver, setup);
    // Set after the setup so that nothing in the setup can change what the menu pastes.
    QGuiApplication::clipboard()->setText(QStringLiteral("x.y"));
    QWidget* widget = driver.window().widget(box.toStdString());
    // Choose the action in the menu as soon as it is open, as the user would.
    QTimer::singleShot(0, widget, [action] {
        // Only the popup Qt reports as active is used; the lambda looks for nothing else.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // An action is clicked only if it is enabled, which is what lets the read-only row pass:
        // its Pegar is disabled and nothing is clicked.
        for (QAction* a : menu->actions())
            if (a->text() == action && a->isEnabled())
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        // Closing the menu when no action was chosen ends its loop, so sendEvent below returns
        // instead of waiting for a user.
        if (menu->isVisible()) menu->close();
    });
    // A context-menu event for the box's centre, as a right click would send, with the global
    // position derived from the same point.
    QContextMenuEvent open(QContextMenuEvent::Mouse, widget->rect().center(),
                           widget->mapToGlobal(widget->rect().center()));
    // sendEvent delivers the event directly and returns only after the box has handled it, so the
    // checks below run with the menu already gone.
    QApplication::sendEvent(widget, &open);
    QCOMPARE(::text(driver.window(), box.toLatin1().constData()), text);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    // No action may beep: a beep here would mean the pasted text went through the key filter.
    QCOMPARE(driver.beeps(), 0);
}

// Arrow keys move the selection inside the focused option group, and each selected button runs its
// click handler as a click would.
void WindowQtTest::arrowKeysSelectWithinAnOptionGroup() {
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    // opt2 is selected and focused, so Up has somewhere to go within its group.
    run(driver, "click opt2");
    // Up selects the other button of the group, which takes the focus and runs its
    // click: components mode enables the component boxes.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(focusName(), QStringLiteral("opt1"));
    QVERIFY(static_cast<QAbstractButton*>(window.widget("opt1"))->isChecked());
    QVERIFY(!static_cast<QAbstractButton*>(window.widget("opt2"))->isChecked());
    // Selecting opt1 by key runs its click, which enables the component boxes; txtv0x stands for
    // them.
    QVERIFY(window.widget("txtv0x")->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(focusName(), QStringLiteral("opt2"));
    // Down back to opt2 runs opt2's click, which disables the component boxes again.
    QVERIFY(!window.widget("txtv0x")->isEnabled());
}

// Clicking a label beside an option button must neither select the button nor move the focus.
void WindowQtTest::clickOnAnOptionsLabelSelectsNothing() {
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    QTest::mouseClick(window.widget("Label24"), Qt::LeftButton);  // "Sinus:", beside optb
    // optb stays unselected, so its click did not run; the enabled state of txtsin checks the
    // same.
    QVERIFY(!static_cast<QAbstractButton*>(window.widget("optb"))->isChecked());
    QVERIFY(!window.widget("txtsin")->isEnabled());
    // The focus stays where it started, in txtrx0.
    QCOMPARE(focusName(), QStringLiteral("txtrx0"));
}

// One real click on Calcular with the starting values; every result box must show exactly the text
// given here, with the comma as decimal separator.
void WindowQtTest::clickOnCalcularFillsTheResults() {
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    QTest::mouseClick(calcular(window), Qt::LeftButton);
    const std::pair<const char*, const char*> results[] = {
        {"txtalcance", "87,412541244"},
        {"txtvuelo", "5,82750274959999"},
        {"txtmin", "0,09712504583"},
        {"txtaltura", "49,438775510204"},
        {"txtvimpactox", "15"},
        {"txtvimpactoy", "-31,1287648325468"},
        {"txtmodulo", "34,554305086342"},
        {"txtrfinal", "(+15t  ,  15+25,9807621135331t-4,9t²)"},
        {"txtvfinal", "(15  ,  25,9807621135331-9,8t)"},
    };
    for (const auto& [box, value] : results) QCOMPARE(text(window, box), QString::fromUtf8(value));
    // The button keeps the focus after the run and is enabled again once it has finished.
    QCOMPARE(focusName(), QStringLiteral("cmdcalcular"));
    QVERIFY(calcular(window)->isEnabled());
    QVERIFY(driver.messages().empty());
}

// A landing height of -50 gives no real flight time, so Calcular fails and shows one error box.
void WindowQtTest::failureMessageIsTheErrorBox() {
    formscript::QtDriver driver;
    std::vector<Shown> shown;
    recordMessages(driver, shown);
    run(driver, "fill txtry0 -50");  // no real landing time
    QTest::mouseClick(calcular(driver.window()), Qt::LeftButton);
    QCOMPARE(shown.size(), std::size_t{1});
    QCOMPARE(shown[0].title, QStringLiteral("Error"));
    QCOMPARE(shown[0].text,
             QStringLiteral("Imposible realizar cálculo.\r\nTipo de error: Argumento no válido"));
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    QCOMPARE(shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The toolkit's own word, in the window's language whatever the system's locale.
    QCOMPARE(shown[0].okText, QStringLiteral("Aceptar"));
    // Application-modal: while it is up no other window of the program takes input from the user.
    QCOMPARE(shown[0].modality, Qt::ApplicationModal);
    // Owned by the window whose button was clicked, so it stands over that window.
    QCOMPARE(shown[0].owner, &driver.window());
}

// The save dialog the plot's menu opens is Qt's own: its words come from the
// toolkit's Spanish translations, which the window loads whatever the locale.
void WindowQtTest::fileDialogSpeaksSpanish() {
    // The window is constructed before the dialog, and the test relies on it having loaded the
    // translations by then.
    MainWindow window;
    QFileDialog dialog(&window);
    // A native dialog has no Qt child widgets to search, so the widget-based dialog is forced.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own file dialog names these children; if any is missing the check below fails before
    // reading texts.
    auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    auto* fileName = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(lookIn && fileName && buttons);
    QCOMPARE(lookIn->text(), QStringLiteral("Ver en:"));
    QCOMPARE(fileName->text(), QStringLiteral("&Nombre de fichero:"));
    QCOMPARE(buttons->button(QDialogButtonBox::Save)->text(), QStringLiteral("&Guardar"));
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
}

// While a message box raised from a handler is up, input sent straight to the window's widgets
// must not reach the form: no typing, no option click, no Tab and no access key.
void WindowQtTest::noUserActionReachesTheFormWhileAHandlerRuns() {
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    run(driver, "fill txtry0 -50");
    // Events sent straight to the window's widgets while the message box is up,
    // past the box's modality.
    driver.whenMessageShows = [&](QWidget&) {
        QTest::keyClick(window.widget("txtry0"), '7');
        QTest::mouseClick(window.widget("optb"), Qt::LeftButton);
        QTest::keyClick(window.widget("cmdcalcular"), Qt::Key_Tab);
        // Alt+B would run Borrar if it got through; Alt+C is not used, since Calcular is the
        // handler already running.
        QTest::keyClick(window.widget("cmdcalcular"), 'b', Qt::AltModifier);
    };
    QTest::mouseClick(calcular(window), Qt::LeftButton);
    // The "7" never reached the box: it still holds the "-50" from the setup.
    QCOMPARE(text(window, "txtry0"), QStringLiteral("-50"));
    QVERIFY(!window.form().c.optb.Value);
    // The form's focus stays on Calcular, so the Tab was ignored as well.
    QCOMPARE(window.form().focus(), &window.form().c.cmdcalcular);
    // A single message: nothing that arrived during the box started another failing run.
    QCOMPARE(driver.messages().size(), std::size_t{1});
}

// While Calcular's failing run has the button disabled in the form, the widget must stay enabled
// on screen so that Qt keeps the focus on it, yet be drawn as disabled; once the run ends both
// return to normal.
void WindowQtTest::calcularKeepsTheFocusThroughItsFailingRun() {
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    run(driver, "fill txtry0 -50");
    // Set inside the hook, which runs only while the box is up; read after the click returns.
    bool held = false, paintedDisabled = false;
    QWidget* focusUnderTheBox = nullptr;
    driver.whenMessageShows = [&](QWidget&) {
        // The form has Calcular disabled; Qt, which moves the focus off a disabled
        // widget, must not have moved it.
        QVERIFY(!window.form().c.cmdcalcular.Enabled);
        focusUnderTheBox = window.focusWidget();
        // Enabled for Qt yet not enabled by the form's own flag: the state that keeps the focus
        // from moving.
        held = calcular(window)->isEnabled() && !window.ownEnabled(window.form().c.cmdcalcular);
        const QPalette palette = calcular(window)->palette();
        // Drawn as disabled means the active text colour equals the disabled one; this is compared
        // rather than any particular colour.
        paintedDisabled = palette.color(QPalette::Active, QPalette::ButtonText) ==
                          palette.color(QPalette::Disabled, QPalette::ButtonText);
    };
    QTest::mouseClick(calcular(window), Qt::LeftButton);
    QCOMPARE(focusUnderTheBox, calcular(window));
    QVERIFY(held);
    QVERIFY(paintedDisabled);
    // QTRY_COMPARE polls because the window is reactivated only after the box has closed.
    QTRY_COMPARE(focusName(), QStringLiteral("cmdcalcular"));
    QVERIFY(window.ownEnabled(window.form().c.cmdcalcular));
    // After the run the palette is back to its normal colours, so the active and disabled text
    // colours differ again.
    QVERIFY(calcular(window)->palette().color(QPalette::Active, QPalette::ButtonText) !=
            calcular(window)->palette().color(QPalette::Disabled, QPalette::ButtonText));
}

// Worked: x = column × 87.41254 / 309, so column 103 gives 29.1375; y counts up from the bottom
// row, so y = (221 − row) × 54.93316 / 221, and row 110 gives 111 × 0.248566 = 27.5909, row 0 the
// full 54.9332.
void WindowQtTest::pointerOverThePlotReadsUserUnits_data() {
    // After the default calculation: ScaleWidth 87.41254425048828 over 309 pixels,
    // ScaleHeight 54.933162689208984 over 221. A pixel of the drawing is `scale`
    // pixels of the screen wide: the readout is the same at every scale.
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("readout");
    QTest::newRow("a third of the width, top row")
        << QPoint(103, 0) << 1.0 << QStringLiteral("Posición: 029,1375  ,  054,9332");
    QTest::newRow("last column, middle row")
        << QPoint(308, 110) << 1.0 << QStringLiteral("Posición: 087,1297  ,  027,5909");
    // Row 220 is the bottom row: x is 0 and y is one row's height, 54.93316 / 221 = 0.2486.
    QTest::newRow("last row") << QPoint(0, 220) << 1.0
                              << QStringLiteral("Posición: 00,00  ,  00,2486");
    // At 200 % the screen point is pixel × 2, and the readout must match the 100 % row exactly.
    QTest::newRow("a third of the width, top row, 200 %")
        << QPoint(103, 0) << 2.0 << QStringLiteral("Posición: 029,1375  ,  054,9332");
    QTest::newRow("last column, middle row, 300 %")
        << QPoint(308, 110) << 3.0 << QStringLiteral("Posición: 087,1297  ,  027,5909");
}

// Moves the pointer over a label, the background and the plot at the given scale and checks the
// readout after each step.
void WindowQtTest::pointerOverThePlotReadsUserUnits() {
    QFETCH(QPoint, pixel);
    QFETCH(double, scale);
    QFETCH(QString, readout);
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    // The scale is set before calculating, so the plot is drawn at that scale from the start.
    window.setScale(scale);
    // The drawing pixel becomes a screen point: pixel 103 at 200 % is screen x 206.
    pixel *= scale;
    run(driver, "click cmdcalcular");
    auto* lblmouse = static_cast<QLabel*>(window.widget("lblmouse"));
    // The pointer comes over a label and the bare background, which empties the
    // readout, and moves onto the plot. (A pointer that does not move sends nothing.)
    QTest::mouseMove(window.widget("Label1"), QPoint(5, 5));
    // Two pixels in from the bottom-right corner is bare background; arriving there empties the
    // readout.
    QTest::mouseMove(&window, QPoint(window.width() - 2, window.height() - 2));
    QCOMPARE(lblmouse->text(), QString());
    // The move goes to the plot's inner drawing widget, not to the bordered box, so the point is
    // measured from the drawing's own top-left.
    QTest::mouseMove(window.inputWidget(window.form().c.Dibu), pixel);
    QCOMPARE(lblmouse->text(), readout);
    // Over a label it stays.
    QTest::mouseMove(window.widget("Label12"), QPoint(5, 5));
    QCOMPARE(lblmouse->text(), readout);
}

// Each row runs a script whose result in one box is longer than the box can show, and gives how
// the text must begin.
void WindowQtTest::longResultsShowTheirStart_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("start");  // how the box's text begins
    // 100 km/h divided by 3.6 is 27.777…, shown with fifteen significant digits.
    QTest::newRow("converted km/h") << "fill txtkmh 100\nclick cmdigual"
                                    << "txtms"
                                    << "27,7777777777778";
    // The angle of components 3 and 4 is atan(4 / 3), 53.130102… degrees; the final Tab runs the
    // leave handler that writes it.
    QTest::newRow("angle of the components 3 and 4")
        << "click opt1\nfill txtv0x 3\nfill txtv0y 4\ntab"
        << "txtangulo"
        << "53,130102354156";
    // paste rather than fill puts "1E18" in without the key filter; clicking Check1 is the same
    // toggle that in another test makes Calcular skip the plot.
    QTest::newRow("flight time at 1E18 m/s")
        << "paste txtvinicial 1E18\nclick Check1\nclick cmdcalcular"
        << "txtvuelo"
        << "1,76739878323355E+17";
    QTest::newRow("position equation at 1E18 m/s")
        << "paste txtvinicial 1E18\nclick Check1\nclick cmdcalcular"
        << "txtrfinal"
        << "(+5,00000000000001E+17t";
}

void WindowQtTest::longResultsShowTheirStart() {
    QFETCH(QString, script);
    QFETCH(QString, box);
    QFETCH(QString, start);
    formscript::QtDriver driver;
    run(driver, script);
    auto* edit = static_cast<QLineEdit*>(driver.window().widget(box.toStdString()));
    // On failure the whole text is printed, so the message shows what the box held.
    QVERIFY2(edit->text().startsWith(start), qPrintable(edit->text()));
    // Too long for the inside of its box (its frame and the line edit's margin of 2
    // pixels a side), so that only a part can show.
    const int border = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    // The inner width is the box's width less twice the frame and twice the line edit's margin of
    // 2: for a frame of 1 and a width of 41, 41 − 6 = 35 pixels, and the text must take more than
    // that.
    QVERIFY(edit->fontMetrics().horizontalAdvance(edit->text()) > edit->width() - 2 * (border + 2));
    // Code wrote it: the caret at the start, nothing selected, in the form and on screen.
    const auto& control = *static_cast<window::TextBox*>(driver.form().c.find(box.toStdString()));
    // Text written by code leaves the form's caret at 0 with no selection.
    QCOMPARE(control.sel.start, std::size_t{0});
    QCOMPARE(control.sel.length, std::size_t{0});
    // The widget agrees with the form: caret at 0, nothing selected.
    QCOMPARE(edit->cursorPosition(), 0);
    QVERIFY(!edit->hasSelectedText());
    // Painting scrolls the text so the caret shows; then the character at the box's
    // inner left edge is the first one.
    edit->grab();
    // Asking which character sits at the inner left edge, border + 2 pixels in, tells whether the
    // box shows the start of the text.
    QCOMPARE(edit->cursorPositionAt(QPoint(border + 2, edit->height() / 2)), 0);
}

// One row per kind of control that can take the focus: boxes, a read-only result box, buttons, the
// plot, options and the check box.
void WindowQtTest::focusedControlsShowTheFocusIndicator_data() {
    QTest::addColumn<QString>("control");
    for (const char* name : {"txtrx0", "cmdcalcular", "txtalcance", "cmdborrar", "cmdigual", "Dibu",
                             "opt2", "opta", "Check1"})
        QTest::newRow(name) << name;
}

// Grabs the control while another has the focus, then grabs it again once it has the focus; the
// two images must differ.
void WindowQtTest::focusedControlsShowTheFocusIndicator() {
    QFETCH(QString, control);
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    QWidget* widget = window.widget(control.toStdString());
    // The control as drawn, the window's focus on another one.
    run(driver, control == "txtrx0" ? "click txtry0" : "click txtrx0");
    const QImage without = widget->grab().toImage();
    // Tab until it has the form's focus, as a user reaches it with the keyboard.
    for (int tabs = 0; focusName() != control && tabs < 40; ++tabs) run(driver, "tab");
    QCOMPARE(focusName(), control);
    QVERIFY2(widget->grab().toImage() != without, "the focus does not show");
    // And the same by a click, where it has one that changes nothing else.
    if (control == "Dibu" || control.startsWith("txt")) {
        // Clicking txtkmh first takes the focus away, so the second click really gives it back.
        run(driver, "click txtkmh\nclick " + control);
        QVERIFY2(widget->grab().toImage() != without, "the focus does not show after a click");
    }
}

// The underline under an access key's letter appears only while Alt is held; otherwise the button
// looks like a plain "=".
void WindowQtTest::accessKeysAreUnderlinedOnlyWhileAltIsHeld() {
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    auto* igual = static_cast<QPushButton*>(window.widget("cmdigual"));
    const QImage plain = igual->grab().toImage();
    // Without Alt, "&=" shows as a plain "=": as a button captioned "=" alone.
    QPushButton bare(QStringLiteral("="), &window);
    bare.setStyle(igual->style());
    bare.setFont(igual->font());
    bare.setGeometry(igual->geometry());
    // No focus policy, so the comparison button can never draw a focus frame.
    bare.setFocusPolicy(Qt::NoFocus);
    QCOMPARE(bare.grab().toImage(), plain);
    // Hidden so it does not cover cmdigual in the grabs below.
    bare.hide();

    // Pressing Alt alone, with no release yet, is what a held key looks like to the window.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
    // While Alt is held the style's hint for the widget is 1, so the underline is drawn.
    QCOMPARE(igual->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, igual), 1);
    QVERIFY(igual->grab().toImage() != plain);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
    // After the release the button again paints exactly as the plain image.
    QCOMPARE(igual->grab().toImage(), plain);
    // The access key works as ever.
    run(driver, "fill txtkmh 36\nalt =");
    QCOMPARE(text(window, "txtms"), QStringLiteral("10"));
}

void WindowQtTest::captionsFitTheirPlaces_data() {
    QTest::addColumn<double>("scale");
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("175 %") << 1.75;
    QTest::newRow("250 %") << 2.5;
}

// At each scale, every caption must fit inside its label and must not run into the inside of any
// box, button, option, frame or the plot.
void WindowQtTest::captionsFitTheirPlaces() {
    QFETCH(double, scale);
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    window.setScale(scale);
    QCOMPARE(window.scale(), scale);
    // Where the test runs with another font configuration, it names the face that the
    // window must then have found.
    const QString face = qEnvironmentVariable("BALISTRA_EXPECTED_FACE");
    // Only checked when the variable is set; on a usual run the face is not compared.
    if (!face.isEmpty()) QCOMPARE(QFontInfo(window.font()).family(), face);
    // The axis labels and the readout with the captions a calculation gives them.
    run(driver, "click cmdcalcular\nmove Dibu 87.4 0.1");
    // Translates a rectangle from a widget's own coordinates into the window's, so rectangles from
    // different parents can be compared.
    const auto inWindow = [&](const QWidget* w, QRect r) {
        return r.translated(w->mapTo(&window, QPoint(0, 0)));
    };
    // Where each box, button, option, frame and the plot show their content: inside
    // their borders. A unit label that starts under the right border of its box (as
    // the layout has most of them, by a pixel) does not run into it.
    std::vector<std::pair<QWidget*, QRect>> boxes;
    for (const window::layout::Item& item : window::layout::items()) {
        // Labels and lines have no inside to protect; only the remaining kinds are collected.
        if (item.kind == window::Kind::Label || item.kind == window::Kind::Line) continue;
        QWidget* box = window.widget(item.fullName());
        QRect inside = box->rect();
        // A line edit's inside is its rectangle less the style's frame width on each side.
        if (auto* edit = qobject_cast<QLineEdit*>(box)) {
            const int border =
                edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
            inside.adjust(border, border, -border, -border);
        } else if (auto* frame = qobject_cast<QFrame*>(box)) {
            // Frames and the plot give their contents rectangle, which already leaves out their
            // border.
            inside = frame->contentsRect();
        }
        boxes.emplace_back(box, inWindow(box, inside));
    }

    for (const window::layout::Item& item : window::layout::items()) {
        if (item.kind != window::Kind::Label) continue;
        const QString name = QString::fromStdString(item.fullName());
        auto* label = static_cast<QLabel*>(window.widget(item.fullName()));
        // A label with no text has nothing to clip or overlap.
        if (label->text().isEmpty()) continue;
        const QFontMetrics fm(label->font());
        // boundingRect must wrap exactly as the label does, so its alignment and word-wrap setting
        // are passed as flags.
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect area = label->contentsRect();
        const QRect needed = fm.boundingRect(area, flags, label->text());
        // The text's bounding rectangle must lie wholly in the label's contents rectangle, or part
        // of the caption is cut off.
        QVERIFY2(area.contains(needed), qPrintable(name + ": the caption is clipped"));
        const QRect caption = inWindow(label, needed);
        for (const auto& [box, inside] : boxes) {
            // A label inside a frame naturally lies within the frame's inside, so its own parent
            // is skipped.
            if (box == label->parentWidget()) continue;
            QVERIFY2(!caption.intersects(inside),
                     qPrintable(name + " runs into " +
                                QString::fromStdString(window.control(box)->fullName())));
        }
    }
    // The three buttons' captions, measured with the mnemonic marker removed, must fit the style's
    // contents rectangle for a push button.
    for (const char* name : {"cmdcalcular", "cmdborrar", "cmdigual"}) {
        auto* button = static_cast<QPushButton*>(window.widget(name));
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        QVERIFY2(text.width() <= contents.width() && text.height() <= contents.height(), name);
    }
    auto* check = static_cast<QCheckBox*>(window.widget("Check1"));
    QStyleOptionButton option;
    option.initFrom(check);
    option.text = check->text();
    const QRect contents =
        check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
    // The check box's text must fit the style's contents rectangle, and that rectangle must end
    // inside the widget.
    QVERIFY(check->fontMetrics().horizontalAdvance(check->text()) <= contents.width());
    QVERIFY(contents.right() < check->width());
}

// One row per scale; in the last the window grows only after the trace has been drawn, so the
// finished trace must be redrawn at the new resolution.
void WindowQtTest::plotIsPaintedPixelForPixel_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("grownAfter");  // the window grows after the calculation
    QTest::newRow("100 %") << 1.0 << false;
    QTest::newRow("200 %") << 2.0 << false;
    // The trace already drawn is drawn again at the new resolution, not in blocks.
    QTest::newRow("300 % after the calculation") << 3.0 << true;
}

// Compares every pixel the plot widget paints with the drawing surface's own image, then checks
// that Borrar paints it all white.
void WindowQtTest::plotIsPaintedPixelForPixel() {
    QFETCH(double, scale);
    QFETCH(bool, grownAfter);
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    // The scale is set before or after the calculation depending on the row.
    if (!grownAfter) window.setScale(scale);
    run(driver, "click cmdcalcular");
    if (grownAfter) window.setScale(scale);
    const plot::Surface& surface = window.form().dibu;
    QWidget* canvas = window.inputWidget(window.form().c.Dibu);
    const QImage shown = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Device pixels per drawing pixel: the screen's ratio times the window's scale, for example 1
    // × 3 = 3 in the last row.
    const double ratio = shown.devicePixelRatio() * scale;
    int red = 0, black = 0;
    if (ratio == 1) {
        // Every pixel of the drawing is a pixel of the screen; no second raster.
        QVERIFY(surface.deviceImage().empty());
        QCOMPARE(shown.size(), QSize(plot::Surface::kImageWidth, plot::Surface::kImageHeight));
        for (int row = 0; row < plot::Surface::kImageHeight; ++row) {
            for (int column = 0; column < plot::Surface::kImageWidth; ++column) {
                const QRgb expected = surface.pixel(column, row);
                red += expected == 0xFF0000u;
                black += expected == 0u;
                // Only the colour is compared; masking with 0xFFFFFF drops the alpha byte of the
                // grabbed pixel.
                if ((shown.pixel(column, row) & 0xFFFFFFu) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2 differs").arg(column).arg(row)));
            }
        }
    } else {
        // Above 1, the trace at the device's resolution, a device pixel for each of
        // its pixels, nothing smoothed; finer than the logical drawing in blocks.
        QCOMPARE(surface.deviceRatio(), ratio);
        QCOMPARE(shown.size(), QSize(surface.deviceWidth(), surface.deviceHeight()));
        bool finer = false;
        for (int row = 0; row < surface.deviceHeight(); ++row) {
            for (int column = 0; column < surface.deviceWidth(); ++column) {
                const QRgb expected =
                    surface.deviceImage()[std::size_t(row) * surface.deviceWidth() + column];
                red += expected == 0xFF0000u;
                black += expected == 0u;
                if ((shown.pixel(column, row) & 0xFFFFFFu) != expected)
                    QFAIL(qPrintable(QStringLiteral("device pixel %1, %2 differs: %3 for %4")
                                         .arg(column)
                                         .arg(row)
                                         .arg(shown.pixel(column, row) & 0xFFFFFFu, 6, 16)
                                         .arg(expected, 6, 16)));
                // A device pixel that differs from the drawing pixel it covers, found by dividing
                // its coordinates by the ratio, shows the trace was redrawn finer, not enlarged in
                // blocks.
                finer = finer || expected != surface.pixel(int(column / ratio), int(row / ratio));
            }
        }
        QVERIFY(finer);
    }
    // Red and black pixels must both have been found among the expected pixels, so the comparison
    // covered a drawn trace and not a blank plot.
    QVERIFY(red > 0 && black > 0);
    // Borrar erases it on screen too.
    run(driver, "click cmdborrar");
    // The canvas is grabbed again after Borrar; every pixel, masked to its colour, must be pure
    // white.
    const QImage cleared = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < cleared.height(); ++y)
        for (int x = 0; x < cleared.width(); ++x)
            QCOMPARE(cleared.pixel(x, y) & 0xFFFFFFu, 0xFFFFFFu);
}

// The window grows with its size: the whole layout at the largest scale that fits,
// centred, and the zoom keys size it for the next step. The form is the same at every
// scale: the keys type nothing, and the pointer reads the same place.
void WindowQtTest::windowGrows_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("size");
    QTest::newRow("Ctrl+Plus") << "+" << 1.25 << QSize(978, 375);
    QTest::newRow("Ctrl+Plus twice, Ctrl+Minus") << "++-" << 1.25 << QSize(978, 375);
    QTest::newRow("Ctrl+= as Ctrl+Plus") << "=" << 1.25 << QSize(978, 375);
    QTest::newRow("Ctrl+0 back to 100 %") << "+++0" << 1.0 << QSize(782, 300);
    QTest::newRow("Ctrl+Minus at 100 %") << "-" << 1.0 << QSize(782, 300);
    // From 100 %, four presses of Ctrl+Plus reach 200 %, 1564 by 600.
    QTest::newRow("Ctrl+Plus four times") << "++++" << 2.0 << QSize(1564, 600);
    // A size wider than the layout's proportions: the scale follows the tighter side, 450 / 300 =
    // 1.5, and the window keeps the size asked for.
    QTest::newRow("resized wider than its proportions")
        << "resize 1600 450" << 1.5 << QSize(1600, 450);
    QTest::newRow("resized taller than its proportions")
        << "resize 1173 900" << 1.5 << QSize(1173, 900);
    // Asked for more than the screen holds or the largest scale needs.
    QTest::newRow("client area beyond the screen")
        << "client 20000 20000" << 3.0 << QSize(2346, 900);
}

// Grows or zooms the window, then checks its scale, size, position, centring, fonts and pointer
// readout, and that the form itself is untouched.
void WindowQtTest::windowGrows() {
    QFETCH(QString, how);
    QFETCH(double, scale);
    QFETCH(QSize, size);
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    // A calculation first, so the plot has a drawing for the pointer check at the end.
    run(driver, "click cmdcalcular\nclick txtrx0");
    // Kept to prove the zoom keys typed nothing into txtrx0, which still has the focus.
    const std::string text = window.form().c.txtrx0.Text;
    const int beeps = driver.beeps();
    // Put by the screen's bottom-right corner, it stays whole on the screen as it grows.
    const QRect available = window.screen()->availableGeometry();
    // Moves the window's frame so its bottom-right corner sits on the screen's; growing from there
    // must move the window to stay on the screen.
    window.move(available.bottomRight() -
                QPoint(window.frameGeometry().width() - 1, window.frameGeometry().height() - 1));
    QCoreApplication::processEvents();
    // A space means a size command, "resize" or "client" with width and height; otherwise each
    // character is one zoom key.
    if (how.contains(QLatin1Char(' '))) {
        const QStringList wh = how.split(QLatin1Char(' '));
        const QSize asked(wh[1].toInt(), wh[2].toInt());
        if (wh[0] == QLatin1String("resize"))
            window.resize(asked);
        else
            window.setClientSize(asked);
        QCoreApplication::processEvents();
    } else {
        // '=' is kept as its own key, so Ctrl+= must act as Ctrl+Plus does.
        const QHash<QChar, Qt::Key> keys{{QLatin1Char('+'), Qt::Key_Plus},
                                         {QLatin1Char('='), Qt::Key_Equal},
                                         {QLatin1Char('-'), Qt::Key_Minus},
                                         {QLatin1Char('0'), Qt::Key_0}};
        // The keys go to txtrx0's input widget, the focused box, since the zoom must work from
        // inside a box without typing.
        for (const QChar c : how)
            QTest::keyClick(window.inputWidget(window.form().c.txtrx0), keys[c],
                            Qt::ControlModifier);
    }
    QCOMPARE(window.scale(), scale);
    QCOMPARE(window.size(), size);
    // A size the user set by resizing is kept as given even if the frame then leaves the screen,
    // so only zoom and client rows require the frame inside it.
    if (!how.startsWith(QLatin1String("resize")))  // a user's resize is the user's
        QVERIFY2(available.contains(window.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(window.frameGeometry().x())
                                .arg(window.frameGeometry().y())
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())));
    QCOMPARE(window.form().c.txtrx0.Text, text);
    QCOMPARE(driver.beeps(), beeps);
    QCOMPARE(focusName(), QStringLiteral("txtrx0"));
    // The layout at the scale, centred: the margins on either side differ as they do
    // at 100 %, times the scale, give or take the rounding; every control lies inside.
    const QRect client = window.rect();
    QRect used, used100;
    for (const window::layout::Item& item : window::layout::items()) {
        // Lines are skipped, and so are items inside a container, whose places are relative to it;
        // only top-level items build the used area.
        if (item.kind == window::Kind::Line || !item.container.empty()) continue;
        const QRect r = window.placed(item);
        used = used.united(r);
        // pixelRectOf gives the item's rectangle at 100 %, to compare the centring there with the
        // centring at this scale.
        used100 = used100.united(window::qt::pixelRectOf(item));
        QVERIFY2(client.contains(r), item.name.data());
        // Labels are not compared; every other widget must stand at the top-left the window
        // computed for it.
        if (QWidget* w = window.widget(item.fullName()); w && item.kind != window::Kind::Label)
            QCOMPARE(w->geometry().topLeft(), r.topLeft());
    }
    // Left margin minus right margin, and top minus bottom; for a rectangle from x 8 to 773 in a
    // width of 782, 8 − (781 − 773) = 0, that is, centred.
    const auto skew = [](const QRect& inner, const QSize& outer) {
        return QPoint(inner.left() - (outer.width() - 1 - inner.right()),
                      inner.top() - (outer.height() - 1 - inner.bottom()));
    };
    // The skew at this scale must be the 100 % skew times the scale, within 3 pixels either way
    // for rounding.
    const QPoint off = skew(used, client.size()) - skew(used100, QSize(782, 300)) * scale;
    QVERIFY2(std::abs(off.x()) <= 3 && std::abs(off.y()) <= 3,
             qPrintable(QStringLiteral("%1, %2").arg(off.x()).arg(off.y())));
    // The fonts grew with it.
    QCOMPARE(window.font().pointSizeF(), 8 * scale);
    // The pointer over a point of the drawing reads the same place at every scale
    // (where a screen pixel is a whole number of the drawing's).
    QTest::mouseMove(window.widget("Label1"), QPoint(5, 5));
    QTest::mouseMove(window.inputWidget(window.form().c.Dibu),
                     window.plotPoint(QPointF(206, 110)).toPoint());
    // Only at 100 % and 200 % is a screen pixel a whole number of drawing pixels; at other scales
    // the point lands between them and the readout can differ.
    if (scale == 1.0 || scale == 2.0)
        QCOMPARE(static_cast<QLabel*>(window.widget("lblmouse"))->text(),
                 QStringLiteral("Posición: 058,275  ,  027,5909"));
}

// Each row writes a [window] section with these lines and gives the scale and size the window must
// open at.
void WindowQtTest::windowOpensAtItsRememberedSize_data() {
    QTest::addColumn<QString>("stored");  // the settings file's [window] lines
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("size");
    QTest::newRow("nothing stored") << "" << 1.0 << QSize(782, 300);
    // 1173 by 450 is exactly 782 by 300 at 1.5.
    QTest::newRow("a larger window") << "size=@Size(1173 450)" << 1.5 << QSize(1173, 450);
    // A stored size smaller than the layout opens at the layout's own size and 100 %.
    QTest::newRow("smaller than the layout") << "size=@Size(100 50)" << 1.0 << QSize(782, 300);
    // A value that is not a size is ignored, as if nothing were stored.
    QTest::newRow("not a size") << "size=banana" << 1.0 << QSize(782, 300);
    QTest::newRow("larger than the screen") << "size=@Size(90000 90000)" << 3.0 << QSize(2346, 900);
}

// The window opens at the size it had when it was last closed, and closing it writes
// that size.
void WindowQtTest::windowOpensAtItsRememberedSize() {
    QFETCH(QString, stored);
    QFETCH(double, scale);
    QFETCH(QSize, size);
    // The temporary folder is removed when the test ends, with the settings file written into it.
    QTemporaryDir folder;
    // User-scoped settings in the native format are read from and written to the temporary folder,
    // so the test does not touch the real settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    {
        QSettings settings;
        // fileName gives the file the default QSettings uses; its folder may not exist yet, so it
        // is made first.
        QFile file(settings.fileName());
        QDir().mkpath(QFileInfo(file).path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The whole file is replaced with the one section; with an empty `stored` the section has
        // no keys.
        file.write(("[window]\n" + stored + "\n").toUtf8());
    }
    {
        MainWindow window;
        window::qt::showAtRememberedSize(window);
        // The window must be shown on screen before its scale and size are compared.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.scale(), scale);
        QCOMPARE(window.size(), size);
        // One zoom step up; closing the window must then store the new size.
        window.zoom(1);
        window.close();
    }
    MainWindow again;
    window::qt::showAtRememberedSize(again);
    // The second window opens at one step above the first one's scale; zoomStep computes that
    // step, so the test does not restate its size.
    QCOMPARE(again.scale(), window::layout::zoomStep(scale, 1));
}

// Assistive technologies see one object for the plot, the border included: a child of
// the window, where the border's widget stands in the order, with the box's outer place.
void WindowQtTest::plotsBorderIsPartOfThePlotsObject() {
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget* box = window.widget("Dibu");
    QAccessibleInterface* plot =
        QAccessible::queryAccessibleInterface(window.inputWidget(window.form().c.Dibu));
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(&window);
    QCOMPARE(plot->role(), QAccessible::Graphic);
    // The plot's parent is the window itself, not the border widget.
    QCOMPARE(plot->parent(), frame);
    // The accessible rectangle is the outer box's: its global top-left and the full 313 by 225
    // with the border.
    QCOMPARE(plot->rect(), QRect(box->mapToGlobal(QPoint(0, 0)), QSize(313, 225)));
    int found = 0;
    for (int i = 0; i < frame->childCount(); ++i) {
        QAccessibleInterface* child = frame->child(i);
        // No child of the window's interface wraps the border widget.
        QVERIFY(child->object() != box);
        // Every child's index reported back must equal its position in the list.
        QCOMPARE(frame->indexOfChild(child), i);
        if (child == plot) ++found;
    }
    // The plot appears among the window's children exactly once.
    QCOMPARE(found, 1);
    // One pixel in from the box's top-left corner lies on the border; a hit test there must still
    // return the plot.
    QCOMPARE(frame->childAt(plot->rect().left() + 1, plot->rect().top() + 1), plot);
}

// Screen readers see each option pair as radio buttons grouped in their frame, and the other
// controls with their usual roles, names and states.
void WindowQtTest::assistiveTechnologiesSeeRadioButtonsInTheirGroups() {
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    // Goes through the form's control by name to its input widget, the widget that carries the
    // control's accessible interface.
    const auto of = [&](const char* name) {
        return QAccessible::queryAccessibleInterface(
            window.inputWidget(*driver.form().c.find(name)));
    };
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(&window);
    QCOMPARE(frame->role(), QAccessible::Window);
    QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("Balistra by VeLkArO v1.3.29"));
    // Each pair of option buttons is a group of radio buttons in its frame.
    const std::pair<const char*, const char*> groups[] = {{"opt1", "opt2"}, {"opta", "optb"}};
    // Both buttons of a pair share one named grouping parent and are checkable.
    for (const auto& [a, b] : groups) {
        QCOMPARE(of(a)->role(), QAccessible::RadioButton);
        QCOMPARE(of(b)->role(), QAccessible::RadioButton);
        QCOMPARE(of(a)->parent()->role(), QAccessible::Grouping);
        QCOMPARE(of(a)->parent(), of(b)->parent());
        QVERIFY(!of(a)->parent()->text(QAccessible::Name).isEmpty());
        QVERIFY(of(a)->state().checkable);
    }
    // The two groups are separate objects, so a screen reader announces them as different groups.
    QVERIFY(of("opt1")->parent() != of("opta")->parent());
    // At start opt2 is the selected button of its group.
    QVERIFY(of("opt2")->state().checked);
    QVERIFY(!of("opt1")->state().checked);
    QCOMPARE(of("Check1")->role(), QAccessible::CheckBox);
    QCOMPARE(of("cmdcalcular")->role(), QAccessible::Button);
    QCOMPARE(of("cmdcalcular")->text(QAccessible::Name), QStringLiteral("Calcular"));
    // The accelerator is given as the key combination, "Alt+C", not as the caption with its "&".
    QCOMPARE(of("cmdcalcular")->text(QAccessible::Accelerator), QStringLiteral("Alt+C"));
    QCOMPARE(of("txtrx0")->role(), QAccessible::EditableText);
    // txtms is read-only for assistive technologies as it is for typing.
    QVERIFY(of("txtms")->state().readOnly);
}

// Each row runs a setup script, then actions done through the accessibility interfaces, then one
// dump whose lines are compared in order.
void WindowQtTest::assistiveActionsEnterTheForm_data() {
    // Actions: "toggle NAME", "press NAME", "focus NAME", "settext NAME TEXT",
    // "insert NAME OFFSET TEXT"; then the dump, read back from the widgets.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("dump");
    QTest::addColumn<QStringList>("expected");
    // Toggling opt1 runs its click: it becomes selected, opt2 unselected, the component boxes
    // enabled.
    QTest::newRow("toggle an option: its click runs, the group holds")
        << "" << QStringList{"toggle opt1"} << "focus opt1 opt2 txtv0x"
        << QStringList{"focus=opt1",     "opt1.Value=1", "opt1.Enabled=1",  "opt2.Value=0",
                       "opt2.Enabled=1", "txtv0x.Text=", "txtv0x.Enabled=1"};
    // Check1 checked means Calcular fills the results but draws nothing: no points, no red, no
    // first or last point.
    QTest::newRow("toggle the check box: Calcular skips the plot")
        << "" << QStringList{"toggle Check1", "press cmdcalcular"} << "Check1 txtvuelo plot"
        << QStringList{"Check1.Value=1",
                       "txtvuelo.Text=5,82750274959999",
                       "txtvuelo.Enabled=1",
                       "plot.ScaleWidth=48.74995803833008",
                       "plot.ScaleHeight=25.95013427734375",
                       "plot.points=0",
                       "plot.red=0",
                       "plot.first=",
                       "plot.last="};
    // The press goes through the form as a real click would: the component box's leave handler
    // first makes the speed 5 before Calcular runs.
    QTest::newRow("press Calcular: the leave handler of the component box first")
        << "click opt1\nfill txtv0x 3\nfill txtv0y 4" << QStringList{"press cmdcalcular"}
        << "focus txtvinicial messages"
        << QStringList{"focus=cmdcalcular", "txtvinicial.Text=5", "txtvinicial.Enabled=1",
                       "messages=0"};
    // A focus action moves the focus and runs the leave handler that writes the speed, but clicks
    // nothing; opt2 keeps its value.
    QTest::newRow("focus: the leave handler runs, no click")
        << "click opt1\nfill txtv0x 3\nfill txtv0y 4" << QStringList{"focus txtrx0"}
        << "focus txtvinicial opt2 txtrx0"
        << QStringList{"focus=txtrx0",    "txtvinicial.Text=5", "txtvinicial.Enabled=1",
                       "opt2.Value=1",    "opt2.Enabled=1",     "txtrx0.Text=0",
                       "txtrx0.Enabled=1"};
    // Setting the value types the text through the key filter: "a" is refused with a beep, "."
    // becomes ",", leaving "12,5".
    QTest::newRow("set text: typed over through the filter")
        << "" << QStringList{"settext txtry0 1a2.5"} << "focus txtry0 beeps"
        << QStringList{"focus=txtry0", "txtry0.Text=12,5", "txtry0.Enabled=1", "beeps=1"};
    QTest::newRow("set text: a read-only box takes nothing")
        << "" << QStringList{"settext txtms 99"} << "focus txtms"
        << QStringList{"focus=txtms", "txtms.Text=", "txtms.Enabled=1"};
    // Inserting "-" at offset 0 of "15" gives "-15".
    QTest::newRow("insert text at an offset") << "" << QStringList{"insert txtry0 0 -"} << "txtry0"
                                              << QStringList{"txtry0.Text=-15", "txtry0.Enabled=1"};
    // optb is in a disabled frame after opt1; the toggle changes nothing and the focus stays on
    // opt1.
    QTest::newRow("toggle an option in a disabled frame: nothing")
        << "click opt1" << QStringList{"toggle optb"} << "focus optb txtsin"
        << QStringList{"focus=opt1", "optb.Value=0", "optb.Enabled=0",
                       "txtsin.Text=", "txtsin.Enabled=0"};
}

// Each action splits into a verb and a control name, plus a text for settext, or an offset and a
// text for insert.
void WindowQtTest::assistiveActionsEnterTheForm() {
    QFETCH(QString, setup);
    QFETCH(QStringList, actions);
    QFETCH(QString, dump);
    QFETCH(QStringList, expected);
    formscript::QtDriver driver;
    run(driver, setup);
    for (const QString& action : actions) {
        const QStringList words = action.split(QLatin1Char(' '));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(
            driver.window().inputWidget(*driver.form().c.find(words[1].toStdString())));
        // A control without an accessible interface fails here, before the actions below are used.
        QVERIFY(iface);
        QAccessibleActionInterface* actionInterface = iface->actionInterface();
        // An action whose verb matches none of the five does nothing and is only followed by the
        // event processing.
        if (words[0] == "toggle")
            actionInterface->doAction(QAccessibleActionInterface::toggleAction());
        else if (words[0] == "press")
            actionInterface->doAction(QAccessibleActionInterface::pressAction());
        else if (words[0] == "focus")
            actionInterface->doAction(QAccessibleActionInterface::setFocusAction());
        else if (words[0] == "settext")
            iface->setText(QAccessible::Value, words[2]);
        else if (words[0] == "insert")
            iface->editableTextInterface()->insertText(words[2].toInt(), words[3]);
        // Processes the events each action queued before the next one starts.
        QCoreApplication::processEvents();
    }
    std::ostringstream out;
    // The dump goes through the same engine as the scripts, so its lines are read back from the
    // widgets.
    formscript::runLine(driver, "dump " + dump.toStdString(), out);
    // SkipEmptyParts drops the empty part after the final newline.
    QCOMPARE(QString::fromStdString(out.str()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             expected);
}

// Each row names a control and the accessible name it must carry.
void WindowQtTest::boxesHaveAccessibleNames_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("input box") << "txtrx0"
                               << "Posición inicial: X";
    QTest::newRow("its neighbour") << "txtry0"
                                   << "Posición inicial: Y";
    QTest::newRow("result box") << "txtaltura"
                                << "Altura máxima";
    QTest::newRow("read-only result box") << "txtalcance"
                                          << "Alcance";
    // opt1 has no caption of its own, yet must still carry a name.
    QTest::newRow("option button without text") << "opt1"
                                                << "Velocidad inicial por componentes";
}

// Checks one control's accessible name, then that every text box and option button has a name no
// other of them shares.
void WindowQtTest::boxesHaveAccessibleNames() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    MainWindow window;
    QCOMPARE(window.widget(control.toStdString())->accessibleName(), name);
    // No two boxes or option buttons share a name, so a screen reader tells them apart.
    QSet<QString> names;
    // Only text boxes and option buttons are checked; buttons, labels and others may share names.
    for (window::Control* c : window.form().c.all()) {
        if (c->kind != window::Kind::TextBox && c->kind != window::Kind::OptionButton) continue;
        const QString accessible = window.inputWidget(*c)->accessibleName();
        // An empty name or a repeated one fails, naming the control that has it.
        QVERIFY2(!accessible.isEmpty() && !names.contains(accessible), c->fullName().c_str());
        names.insert(accessible);
    }
}

// Two windows in one process: typing and calculating in one must leave the other's boxes, results
// and focus unchanged.
void WindowQtTest::twoWindowsAreIndependent() {
    MainWindow a, b;
    a.show();
    // Offset by 40 pixels so both windows are on screen at once, b standing over a.
    b.move(a.x() + 40, a.y() + 40);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    a.activateWindow();
    // a must be the active window before clicking it, or the keys below would not reach it.
    QVERIFY(QTest::qWaitForWindowActive(&a));

    QWidget* aTxtry0 = a.widget("txtry0");
    // The click lands three pixels from the right edge, putting the caret after "15", so two
    // Backspaces empty the box.
    QTest::mouseClick(aTxtry0, Qt::LeftButton, Qt::NoModifier,
                      QPoint(aTxtry0->width() - 3, aTxtry0->height() / 2));
    QTest::keyClick(aTxtry0, Qt::Key_Backspace);
    QTest::keyClick(aTxtry0, Qt::Key_Backspace);
    QTest::keyClicks(aTxtry0, QStringLiteral("0"));
    QTest::mouseClick(calcular(a), Qt::LeftButton);
    // With a start height of 0 instead of 15 the flight time in a differs from the default
    // 5,8275….
    QCOMPARE(text(a, "txtvuelo"), QStringLiteral("5,30219634970064"));
    QCOMPARE(text(b, "txtvuelo"), QString());
    QCOMPARE(text(b, "txtry0"), QStringLiteral("15"));
    // b's focus stays where it started, in txtrx0.
    QCOMPARE(b.focusWidget(), b.widget("txtrx0"));

    b.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&b));
    QTest::mouseClick(calcular(b), Qt::LeftButton);
    // b calculates with its untouched values and gets the default result, while a keeps its own.
    QCOMPARE(text(b, "txtvuelo"), QStringLiteral("5,82750274959999"));
    QCOMPARE(text(a, "txtvuelo"), QStringLiteral("5,30219634970064"));
    // a keeps Calcular as its focus widget while b is active.
    QCOMPARE(a.focusWidget(), calcular(a));
}

// What a screen reader on the desktop hears: the description of the control with the
// focus becomes what the form says (the results after Calcular, each step of the plot's
// cursor), which the window raises as a description change of that object; the plot's
// own description says what it shows. (The offscreen platform raises no events: the
// description they carry is checked.)
void WindowQtTest::screenReaderHearsWhatTheFormSays_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    const QString results = QStringLiteral(
        "cmdcalcular|Tiempo de vuelo en segundos: 5,82750274959999 s. Alcance: 87,412541244 m. "
        "Altura máxima: 49,438775510204 m. Velocidad en el impacto: módulo: 34,554305086342 m/s.");
    QTest::newRow("the results after Calcular") << "click cmdcalcular" << results;
    QTest::newRow("the same results again") << "click cmdcalcular\nclick cmdcalcular" << results;
    // Once the focus leaves Calcular for txtms, the focused box's description is empty.
    QTest::newRow("gone with the focus") << "click cmdcalcular\nclick txtms"
                                         << "txtms|";
    // Two Tabs from txtms reach the plot, and one press of Right steps its cursor 0,2 s forward.
    QTest::newRow("a step on the focused plot")
        << "click cmdcalcular\nclick txtms\ntab\ntab\npress right"
        << QStringLiteral(
               "Dibu|t = 0,2 s. Posición: x = 3,00000000000001 m, y = "
               "20,0001524227066 m. Velocidad: vx = 15 m/s, vy = "
               "24,0207621135331 m/s, módulo 28,3195517710812 m/s.");
    QTest::newRow("the plot describes itself")
        << "click cmdcalcular\nclick txtms\ntab\ntab"
        << QStringLiteral(
               "Dibu|Trayectoria del proyectil. Alcance: 87,412541244 m. Altura "
               "máxima: 49,438775510204 m.");
}

// The form's focus is taken from the model, and its input widget's description is what a screen
// reader would read out.
void WindowQtTest::screenReaderHearsWhatTheFormSays() {
    QFETCH(QString, script);
    QFETCH(QString, expected);
    formscript::QtDriver driver;
    run(driver, script);
    MainWindow& window = driver.window();
    const window::Control* focus = window.form().focus();
    QAccessibleInterface* on = QAccessible::queryAccessibleInterface(window.inputWidget(*focus));
    QCOMPARE(QString::fromStdString(focus->fullName()) + "|" + on->text(QAccessible::Description),
             expected);
}

// Each row is one script run through the window model and through the real window; status and
// printed output must be equal.
void WindowQtTest::modelAndWindowAgree_data() {
    // Scripts that reach every kind of routing; each is run on the window model and
    // on the real window, and the two must print the same.
    QTest::addColumn<QString>("script");
    // Typing covers key codes such as 8, 13, 27 and 127, characters beyond ASCII, a refused "e",
    // and a fill with empty text.
    QTest::newRow("typing: the filter, control codes, characters beyond ASCII")
        << "click txtrfinal\nkeys abé€\nkey 8\nkey 0\nkey 9\nkey 10\nkey 28\nkey 127\nkey 129\nkey "
           "8364\n"
           "key -5\nkey 3\nclick txtkmh\nkeys 1.5e\nkey 13\nkey 27\nkey 26\nkey 22\nclick "
           "txtvfinal\n"
           "key 22\npaste txtry0 x,y\nfill txtvinicial \ndump";
    // Focus changes by Tab both ways, Space, access keys, clicks on options and on labels, frames
    // and lines, and a failing leave handler.
    QTest::newRow("focus: Tab both ways, options, access keys, a failing leave handler")
        << "click txtmin\ntab\ntab\nbacktab\nbacktab\nbacktab\nkey 32\nalt x\nalt =\nclick optb\n"
           "fill txtcos -\nalt c\nclick opt1\nclick txtv0x\nkeys 3\ntab\nkeys 4\ntab\nalt c\nalt "
           "b\n"
           "click Dibu\nclick Label36\nclick Frame2\nclick Line16\nclick Check1\nkey 32\ndump";
    // Pointer moves inside and outside the plot, moves over other controls, and set commands,
    // including text with escapes.
    QTest::newRow("pointer and code: moves over the plot, lines, labels, boxes; set")
        << "click cmdcalcular\nmove Dibu 10.5 5\nmove Label12 0 0\nmove Line37 0 0\nmove Dibu 1e-7 "
           "25.3\n"
           "move txtrx0 0 0\nmove Frame1 0 0\nmove Dibu -3 100\nset Label12 hola\nset lblx(3) "
           "1234567\n"
           "set FORM1 Otra\nset txtrfinal a\\\\b\\x0D\\x0A\ndump Label12 Line1\ndump";
}

// Runs the same script through both drivers and compares the exit status and everything printed to
// `out`; what goes to `err` is not compared.
void WindowQtTest::modelAndWindowAgree() {
    QFETCH(QString, script);
    const auto output = [&](formscript::Driver& driver) {
        std::istringstream in(script.toStdString());
        std::ostringstream out, err;
        // runScript reads the lines from `in` and returns a status; 0 is required from both
        // drivers.
        const int status = formscript::runScript(driver, in, out, err);
        return std::make_pair(status, out.str());
    };
    formscript::ModelDriver model;
    formscript::QtDriver window;
    const auto [modelStatus, modelDump] = output(model);
    const auto [windowStatus, windowDump] = output(window);
    QCOMPARE(modelStatus, 0);
    QCOMPARE(windowStatus, 0);
    // The window's output is compared with the model's as whole strings, so any single differing
    // line fails the row.
    QCOMPARE(QString::fromStdString(windowDump), QString::fromStdString(modelDump));
}

// QTEST_MAIN supplies main, creates the application and runs every slot; the .moc include is
// needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(WindowQtTest)
#include "window_qt_test.moc"
