// The program's start, up to its first painted frame: the same steps as app/main,
// then it quits. bench_startup times it against startup_bare.
#include <QApplication>

#include "bench/first_paint.h"
#include "qt/mainwindow.h"
#include "qt/remembered.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // A settings file of the benchmark's own, never the user's.
    QApplication::setOrganizationName(QStringLiteral("Balistra benchmark"));
    QApplication::setApplicationName(QStringLiteral("startup"));
    window::qt::MainWindow window;
    window::qt::setIconAfterFirstPaint(window);
    // Installed last, so it sees the first paint first: the run ends at that frame.
    QuitAfterFirstPaint firstPaint;
    window.installEventFilter(&firstPaint);
    window::qt::showAtRememberedSize(window);
    return app.exec();
}
