# Debian package of Balistra, made by CPack from the install rules:
#
#   cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
#   cmake --build build
#   cd build && cpack -G DEB
#
# Included from the top-level CMakeLists.txt after project(), so the version,
# description and homepage come from there. The runtime dependencies (Qt and
# the C++ runtime) are worked out by dpkg-shlibdeps (Debian package dpkg-dev)
# from the installed executable; the fonts the layout is made for are named here.

set(CPACK_PACKAGE_NAME "balistra")
set(CPACK_PACKAGE_VENDOR "The Balistra developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VERSION_MAJOR "${PROJECT_VERSION_MAJOR}")
set(CPACK_PACKAGE_VERSION_MINOR "${PROJECT_VERSION_MINOR}")
set(CPACK_PACKAGE_VERSION_PATCH "${PROJECT_VERSION_PATCH}")
set(CPACK_PACKAGE_CONTACT "The Balistra developers <maintainers@balistra.example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The extended description: CPack puts the summary above it as the first line.
set(CPACK_PACKAGE_DESCRIPTION
"Balistra solves projectile motion problems in a single window. Enter the
data known about a throw, such as launch speed, angle or height, and it
works out the rest: flight time, range, greatest height, and the position
and velocity at any moment. The interface is in Spanish.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "balistra")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")

# Debian package fields.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION "education")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)   # balistra_<version>-1_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's layout is made for the metrics of Liberation Sans (Arial's); without
# it the binding narrows whatever face the system has. The toolkit's own Spanish
# words (the file dialog, the message's "Aceptar") come from qt6-translations-l10n.
# dpkg-shlibdeps's libraries are added to this list.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-translations-l10n")
# The DEB generator installs under /usr by itself.

# Without dpkg-shlibdeps CPack quietly makes a package with no Depends line.
find_program(BALISTRA_DPKG_SHLIBDEPS dpkg-shlibdeps)
mark_as_advanced(BALISTRA_DPKG_SHLIBDEPS)
if(NOT BALISTRA_DPKG_SHLIBDEPS)
    message(WARNING "dpkg-shlibdeps not found (Debian package dpkg-dev): "
                    "a .deb made by cpack would declare no dependencies")
endif()

# Source tarballs (cpack --config CPackSourceConfig.cmake): leave build output out.
set(CPACK_SOURCE_GENERATOR "TGZ")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/\\\\.cache/")

include(CPack)
