# Checks that the Debian package CPack makes depends on the Liberation fonts.
include(${CONFIG})
if(NOT CPACK_DEBIAN_PACKAGE_DEPENDS MATCHES "(^|[ ,])fonts-liberation2([ ,(]|$)")
    message(FATAL_ERROR "the package does not depend on fonts-liberation2: "
                        "'${CPACK_DEBIAN_PACKAGE_DEPENDS}'")
endif()
