// Balistra: the projectile-motion solver. Opens its one window; closing it ends
// the program. It takes no command line; the one setting it keeps is the window's
// size (qt/remembered.h).
#include <QApplication>
#include <QString>

#include "controls/build_info.h"
#include "qt/mainwindow.h"
#include "qt/remembered.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Balistra"));
    QApplication::setApplicationName(QStringLiteral("Balistra"));
    QApplication::setApplicationVersion(QStringLiteral(BALISTRA_VERSION));
    // Matches the installed balistra.desktop, so desktops find the icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral("balistra"));

    window::qt::MainWindow window;
    window::qt::setIconAfterFirstPaint(window);
    window::qt::showAtRememberedSize(window);
    return app.exec();
}
