/*
 * Keeps the window's client size and maximised flag in the application's QSettings:
 * showAtRememberedSize reads both before showing, and its filter calls remember on Close to write
 * them back.
 */
#include "qt/remembered.h"

#include <QEvent>
#include <QSettings>
#include <QSize>
#include <QString>

#include "qt/mainwindow.h"

namespace window::qt {

namespace {
QString sizeKey() {
    return QStringLiteral("window/size");
}
QString maximizedKey() {
    return QStringLiteral("window/maximized");
}
}  // namespace

void showAtRememberedSize(MainWindow& window) {
    const QSettings settings;
    // A missing value gives an invalid QSize, leaving the built size.
    if (const QSize size = settings.value(sizeKey()).toSize(); size.isValid())
        window.setClientSize(size);
    if (settings.value(maximizedKey()).toBool())
        window.showMaximized();
    else
        window.show();
    // Closing the window ends the program: its size is written then.
    class OnClose : public QObject {
      public:
        using QObject::QObject;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Close) remember(static_cast<MainWindow&>(*watched));
            // Returning false lets the Close event still reach the window.
            return false;
        }
    };
    // Parented to the window, the filter is deleted with it.
    window.installEventFilter(new OnClose(&window));
}

void remember(const MainWindow& window) {
    QSettings settings;
    const bool maximized = window.isMaximized() || window.isFullScreen();
    const QSize normal = window.normalGeometry().size();
    // While maximised, size() is the screen's, so the valid normal size is stored instead.
    settings.setValue(sizeKey(), maximized && normal.isValid() ? normal : window.size());
    settings.setValue(maximizedKey(), window.isMaximized());
}

}  // namespace window::qt
