// The toolkit's own words in the window's language: the standard dialogs (the file
// dialog, the progress dialog) and the message box's buttons speak Spanish, as the
// window does, whatever the system's locale.
#pragma once

namespace window::qt {

// Installs Qt's own Spanish translations (qtbase_es, Debian package
// qt6-translations-l10n) into the application, once per process. Returns whether
// they were found; without them the toolkit's words stay in English.
bool installToolkitTranslations();

}  // namespace window::qt
