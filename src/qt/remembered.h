// The one setting the program keeps: the window's size, and whether it was maximised,
// so that a window made larger opens larger the next time.
#pragma once

namespace window::qt {

class MainWindow;

// Shows `window` at the size it had when the program last ended (within the layout's
// least size and its screen; a size from an older or hand-edited file is only a
// wish), maximised if it was, and remembers its size when it is closed. The settings
// are the application's (QSettings with its organisation and name).
void showAtRememberedSize(MainWindow& window);
// Writes the window's size (its normal size while maximised) and whether it is
// maximised.
void remember(const MainWindow& window);

}  // namespace window::qt
