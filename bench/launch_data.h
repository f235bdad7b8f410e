// The launch data a window benchmark starts from: the window shown, the boxes named
// given their texts (as a script's `set` would), and the widgets brought in line.
#pragma once

#include <QCoreApplication>

#include <string>
#include <utility>
#include <vector>

#include "qt/mainwindow.h"

using LaunchData = std::vector<std::pair<std::string, std::string>>;

inline void showWithLaunchData(window::qt::MainWindow& window, const LaunchData& texts) {
    window.show();
    QCoreApplication::processEvents();
    for (const auto& [name, text] : texts)
        static_cast<window::TextBox*>(window.form().c.find(name))->Text = text;
    window.refresh();
}
