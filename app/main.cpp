// Balistra: the projectile-motion solver. Opens its one window; closing it ends
// the program. Its command line (app/arguments.h) may name a launch file, which the
// window opens and calculates; the one setting it keeps is the window's size
// (qt/remembered.h).
#include <QApplication>
#include <QFile>
#include <QString>
#include <QTimer>

#include <cstdio>

#include "app/arguments.h"
#include "controls/build_info.h"
#include "qt/mainwindow.h"
#include "qt/remembered.h"

int main(int argc, char** argv) {
    // Before Qt: --help and --version answer without a display.
    const app::Arguments arguments = app::readArguments(argc, argv, BALISTRA_VERSION);
    if (arguments.action != app::Arguments::Action::Run) {
        std::FILE* out = arguments.action == app::Arguments::Action::Refuse ? stderr : stdout;
        std::fputs(arguments.text.c_str(), out);
        return std::fflush(out) == 0 ? arguments.status() : 1;
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Balistra"));
    QApplication::setApplicationName(QStringLiteral("Balistra"));
    QApplication::setApplicationVersion(QStringLiteral(BALISTRA_VERSION));
    // Matches the installed balistra.desktop, so desktops find the icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral("balistra"));

    window::qt::MainWindow window;
    window::qt::setIconAfterFirstPaint(window);
    window::qt::showAtRememberedSize(window);
    // The launch file opens once the window shows, so that a message about it has the
    // window behind it.
    if (!arguments.file.empty()) {
        const QString file = QFile::decodeName(arguments.file.c_str());
        QTimer::singleShot(0, &window, [&window, file] { window.openLaunchFile(file); });
    }
    return app.exec();
}
