#!/usr/bin/env bash
# Builds the program and runs every test (the window's tests on Qt's offscreen
# platform, so no display is needed).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages
build default
cd "$ROOT"
ctest --preset default --parallel "$(nproc)" "$@"
