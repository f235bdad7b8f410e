// What the tests of the real window share: running formscript lines through real Qt
// events, and reading what the widgets show.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QString>

#include <sstream>
#include <string>

#include "formscript/driver.h"
#include "formscript/engine.h"
#include "qt/mainwindow.h"

namespace qttest {

// Runs formscript lines ('\n' between them) and returns what their dumps print; with
// a QtDriver every action is a real Qt event.
inline std::string run(formscript::Driver& driver, const QString& script) {
    std::ostringstream out;
    for (const QString& line : script.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        formscript::runLine(driver, line.toStdString(), out);
    return out.str();
}

// The text a box shows.
inline QString text(window::qt::MainWindow& window, const char* box) {
    return static_cast<QLineEdit*>(window.widget(box))->text();
}

// The control whose widget has Qt's focus in `window`, by its full name.
inline QString focusName(window::qt::MainWindow& window) {
    const window::Control* control = window.control(QApplication::focusWidget());
    return control ? QString::fromStdString(control->fullName()) : QString();
}

// The same in the active window, whichever it is (none while a message box is up).
inline QString focusName() {
    auto* window = dynamic_cast<window::qt::MainWindow*>(QApplication::activeWindow());
    return window ? focusName(*window) : QString();
}

}  // namespace qttest
