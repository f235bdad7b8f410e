# The libraries of the core, the same in every build.
#
# Numbers are read by fast_float and written by {fmt} (Debian packages
# libfast-float-dev and libfmt-dev, both used header-only), natively and in
# WebAssembly alike: one code path for the number text, whatever C++ library the
# compiler comes with.
find_package(fmt 9 REQUIRED CONFIG)
find_package(FastFloat 3 REQUIRED CONFIG)

if(EMSCRIPTEN)
    # The web build finds the packages of the build machine (the web preset points
    # fmt_DIR and FastFloat_DIR at them), whose include folder is /usr/include.
    # That folder holds the machine's own C library headers too, which must never
    # come before Emscripten's: each library gets a folder of its own here, with a
    # link to its headers and nothing else.
    set(_balistra_host_headers ${CMAKE_BINARY_DIR}/host-headers)
    foreach(_lib IN ITEMS fmt::fmt-header-only:fmt FastFloat::fast_float:fast_float)
        string(REPLACE ":" ";" _lib "${_lib}")
        list(GET _lib 0 _target)
        list(GET _lib 1 _folder)
        get_target_property(_include ${_target} INTERFACE_INCLUDE_DIRECTORIES)
        set(_own ${_balistra_host_headers}/${_folder})
        file(MAKE_DIRECTORY ${_own})
        if(NOT IS_SYMLINK ${_own}/${_folder})
            file(CREATE_LINK ${_include}/${_folder} ${_own}/${_folder} SYMBOLIC)
        endif()
        set_target_properties(${_target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_own})
    endforeach()
endif()

# sin, cos and atan: glibc's double-precision sources, built into every build
# (third_party/glibc-libm/README.md).
add_subdirectory(${PROJECT_SOURCE_DIR}/third_party/glibc-libm ${CMAKE_BINARY_DIR}/third_party/glibc-libm)
