// The program's start, up to its first painted frame: the same steps as app/main,
// then it quits. bench_startup times it against startup_bare.
#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>

#include "window/qt/mainwindow.h"

namespace {
// Quits once the window has painted itself.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1/balistra.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    window::qt::MainWindow window;
    FirstPaint firstPaint;
    window.installEventFilter(&firstPaint);
    window.show();
    return app.exec();
}
