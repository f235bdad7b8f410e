# The libraries of the core, the same in every build.
#
# Numbers are read by fast_float and written by {fmt} (Debian packages
# libfast-float-dev and libfmt-dev, both used header-only), natively and in
# WebAssembly alike: one code path for the number text, whatever C++ library the
# compiler comes with.
if(NOT EMSCRIPTEN)
    find_package(fmt 9 REQUIRED CONFIG)
    find_package(FastFloat 3 REQUIRED CONFIG)
else()
    # The web build uses the same headers, from the build machine's packages. Their
    # CMake files describe a 64-bit build and are refused for wasm32, and their
    # include folder, /usr/include, holds the machine's C library headers too, which
    # must never come before Emscripten's. So each library gets a folder of its own
    # here, with a link to its headers and nothing else.
    set(BALISTRA_HOST_INCLUDEDIR /usr/include CACHE PATH
        "Where the build machine's fmt/ and fast_float/ headers are (web build)")
    set(_headers ${CMAKE_BINARY_DIR}/host-headers)
    foreach(_lib IN ITEMS "fmt::fmt-header-only|fmt|format.h" "FastFloat::fast_float|fast_float|fast_float.h")
        string(REPLACE "|" ";" _lib "${_lib}")
        list(GET _lib 0 _target)
        list(GET _lib 1 _folder)
        list(GET _lib 2 _header)
        if(NOT EXISTS ${BALISTRA_HOST_INCLUDEDIR}/${_folder}/${_header})
            message(FATAL_ERROR "${BALISTRA_HOST_INCLUDEDIR}/${_folder}/${_header} is missing "
                                "(Debian packages libfmt-dev and libfast-float-dev)")
        endif()
        file(MAKE_DIRECTORY ${_headers}/${_folder})
        if(NOT IS_SYMLINK ${_headers}/${_folder}/${_folder})
            file(CREATE_LINK ${BALISTRA_HOST_INCLUDEDIR}/${_folder} ${_headers}/${_folder}/${_folder}
                 SYMBOLIC)
        endif()
        add_library(${_target} INTERFACE IMPORTED)
        set_target_properties(${_target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_headers}/${_folder})
    endforeach()
    set_target_properties(fmt::fmt-header-only PROPERTIES INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
endif()

# A number is never written with a locale (numtext.h): {fmt} is built without its
# locale support, whose std::locale would otherwise be the largest part of the page's
# WebAssembly module (43 KB of it gzipped). Only a localized format ("{:L}") differs,
# and none is used; every other format is the same, digit for digit.
set_property(TARGET fmt::fmt-header-only APPEND PROPERTY
             INTERFACE_COMPILE_DEFINITIONS FMT_STATIC_THOUSANDS_SEPARATOR=0)

# sin, cos and atan: glibc's double-precision sources, built into every build
# (third_party/glibc-libm/README.md).
add_subdirectory(${PROJECT_SOURCE_DIR}/third_party/glibc-libm ${CMAKE_BINARY_DIR}/third_party/glibc-libm)
