# Checks that the Debian package CPack makes depends on the Liberation fonts (the
# layout's metrics) and on Qt's translations (the toolkit's own words in Spanish).
include(${CONFIG})
foreach(package fonts-liberation2 qt6-translations-l10n)
    if(NOT CPACK_DEBIAN_PACKAGE_DEPENDS MATCHES "(^|[ ,])${package}([ ,(]|$)")
        message(FATAL_ERROR "the package does not depend on ${package}: "
                            "'${CPACK_DEBIAN_PACKAGE_DEPENDS}'")
    endif()
endforeach()
