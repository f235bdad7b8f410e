// A bare Qt Widgets program with a window of the same size and the same kinds and
// numbers of widgets as the program's (no model, no layout table, no icon): the
// reference for the program's start. It quits after its first painted frame.
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "bench/first_paint.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(782, 300);
    int x = 0;
    const auto place = [&](QWidget* w) {
        w->setGeometry(x % 760, (x / 760) * 20 % 280, 40, 19), x += 45;
    };
    auto* frame1 = new QFrame(&window);
    auto* frame2 = new QFrame(&window);
    for (int i = 0; i < 21; ++i) place(new QLineEdit(&window));
    for (int i = 0; i < 3; ++i) place(new QPushButton(QStringLiteral("&Calcular"), &window));
    for (int i = 0; i < 2; ++i) place(new QRadioButton(frame1));
    for (int i = 0; i < 2; ++i) place(new QRadioButton(frame2));
    place(new QCheckBox(QStringLiteral("No realizar gráfica"), &window));
    for (int i = 0; i < 70; ++i) place(new QLabel(QStringLiteral("0,00"), &window));
    for (int i = 0; i < 31; ++i) {
        auto* line = new QFrame(&window);
        line->setFrameShape(QFrame::HLine);
        place(line);
    }
    auto* plot = new QFrame(&window);
    plot->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    plot->setGeometry(464, 24, 313, 225);
    QuitAfterFirstPaint firstPaint;
    window.installEventFilter(&firstPaint);
    window.show();
    return app.exec();
}
