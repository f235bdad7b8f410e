// The program's start, up to its first painted frame: the same steps as app/main,
// then it quits. bench_startup times it against startup_bare.
#include <QApplication>
#include <QIcon>

#include "bench/first_paint.h"
#include "window/qt/mainwindow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1/balistra.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    window::qt::MainWindow window;
    QuitAfterFirstPaint firstPaint;
    window.installEventFilter(&firstPaint);
    window.show();
    return app.exec();
}
