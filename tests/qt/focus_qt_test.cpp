// The focus indicator of every kind of control, as a keyboard user sees it: the pixels
// that change when the control takes the focus must stand out from what they showed
// before by a contrast of at least 3:1, over an area at least as large as a
// one-pixel outline of the control.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

#include "formscript/qt_driver.h"
#include "qt/mainwindow.h"
#include "qt_test_support.h"

using window::qt::MainWindow;

namespace {

using qttest::focusName;
using qttest::run;

// The relative luminance of a colour, as the accessibility guidelines define it.
double luminance(QRgb rgb) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a focus indicator: the pixels that differ between the focused and the
// unfocused picture of a control, each compared with what it showed before, and of those
// the contrast that the best `area` of them reach (1 where fewer pixels changed).
double indicatorContrast(const QImage& focused, const QImage& unfocused, std::size_t area) {
    std::vector<double> changed;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            if (focused.pixel(x, y) != unfocused.pixel(x, y))
                changed.push_back(contrast(focused.pixel(x, y), unfocused.pixel(x, y)));
    if (changed.size() < area) return 1;
    std::nth_element(changed.begin(), changed.begin() + static_cast<std::ptrdiff_t>(area - 1),
                     changed.end(), std::greater<>());
    return changed[area - 1];
}

}  // namespace

class FocusQtTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QApplication::setCursorFlashTime(0); }
    void focusStandsOutFromTheUnfocusedControl_data();
    void focusStandsOutFromTheUnfocusedControl();
};

void FocusQtTest::focusStandsOutFromTheUnfocusedControl_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("command button") << "cmdcalcular";
    QTest::newRow("command button with a one-character caption") << "cmdigual";
    QTest::newRow("option button") << "opt2";
    QTest::newRow("option button in the second frame") << "opta";
    QTest::newRow("check box") << "Check1";
    QTest::newRow("text box") << "txtrx0";
    QTest::newRow("read-only result box") << "txtalcance";
    QTest::newRow("plot") << "Dibu";
}

void FocusQtTest::focusStandsOutFromTheUnfocusedControl() {
    QFETCH(QString, control);
    formscript::QtDriver driver;
    MainWindow& window = driver.window();
    run(driver, "click cmdcalcular");  // the plot drawn, every result box filled
    QWidget* widget = window.widget(control.toStdString());
    run(driver, control == "txtrx0" ? "click txtry0" : "click txtrx0");
    const QImage unfocused = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Reached with the keyboard, as its user reaches it.
    for (int tabs = 0; focusName() != control && tabs < 40; ++tabs) run(driver, "tab");
    QCOMPARE(focusName(), control);
    // A box that Tab entered has its text selected: End leaves the caret alone in it,
    // which does not blink here, and no selection stands in for the indicator.
    if (control.startsWith("txt")) QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    const QImage focused = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(focused.size(), unfocused.size());
    // A one-pixel outline of the control, in the picture's device pixels.
    const qreal ratio = focused.devicePixelRatio();
    const auto outline = static_cast<std::size_t>(
        std::lround(2.0 * (widget->width() + widget->height()) * ratio * ratio));
    const double measured = indicatorContrast(focused, unfocused, outline);
    qInfo("%s: %.2f:1", qPrintable(control), measured);
    QVERIFY2(measured >= 3.0, qPrintable(QStringLiteral("%1:1").arg(measured, 0, 'f', 2)));
}

QTEST_MAIN(FocusQtTest)
#include "focus_qt_test.moc"
