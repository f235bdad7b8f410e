// The program's start, up to its first painted frame: the same steps as app/main,
// then it quits. bench_startup times it against startup_bare.
#include <QApplication>

#include "bench/first_paint.h"
#include "qt/mainwindow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(window::qt::programIcon());
    window::qt::MainWindow window;
    QuitAfterFirstPaint firstPaint;
    window.installEventFilter(&firstPaint);
    window.show();
    return app.exec();
}
