/*
 * Loads Qt's Spanish base translations from the library's translation directory and installs them
 * into the application, once per process.
 */
#include "qt/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

namespace window::qt {

bool installToolkitTranslations() {
    // The lambda runs only on the first call; its result is kept, so a failed load is never
    // retried.
    static const bool installed = [] {
        // Owned by the application, which outlives every window.
        auto* translator = new QTranslator(QCoreApplication::instance());
        const bool loaded = translator->load(QLocale(QLocale::Spanish, QLocale::Spain),
                                             QStringLiteral("qtbase"), QStringLiteral("_"),
                                             QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        // A translator that failed to load or install is deleted, so none is left behind in the
        // application.
        if (!loaded || !QCoreApplication::installTranslator(translator)) {
            delete translator;
            return false;
        }
        return true;
    }();
    return installed;
}

}  // namespace window::qt
