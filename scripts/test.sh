#!/usr/bin/env bash
# Builds the program and runs every test (the window's tests on Qt's offscreen
# platform, so no display is needed), then builds the core and formscript in
# WebAssembly (build-web/) with the web page, and runs the stories and the
# cross-build checks there under Node, and every story and the page's tests on the
# page in headless Chromium.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages
ensure_node_modules
build default
build web
cd "$ROOT"
ctest --preset default --parallel "$(nproc)" "$@"
ctest --preset web --parallel "$(nproc)" "$@"
