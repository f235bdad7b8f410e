#!/usr/bin/env bash
# Builds the program and runs every test (the window's tests on Qt's offscreen
# platform, so no display is needed), then builds the core and formscript in
# WebAssembly (build-web/) with the web page, and runs the stories and the
# cross-build checks there under Node, and every story and the page's tests on the
# page in headless Chromium.
#
#   ./scripts/test.sh [--native] [CTEST_ARGUMENT...]
#
# --native: the everyday loop, the native build and its tests only (no WebAssembly,
# no browser); the arguments go to ctest, e.g. `./scripts/test.sh --native -R story`.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
native=false
if [ "${1:-}" = "--native" ]; then
    native=true
    shift
fi
ensure_packages
build default
cd "$ROOT"
if $native; then
    exec ctest --preset default --parallel "$(nproc)" "$@"
fi
ensure_node_modules
# The page's stories are driven by the native formscript just built.
build web "-DBALISTRA_NATIVE_FORMSCRIPT=$BUILD/tools/formscript/formscript"
cd "$ROOT"
ctest --preset default --parallel "$(nproc)" "$@"
ctest --preset web --parallel "$(nproc)" "$@"
