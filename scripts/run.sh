#!/usr/bin/env bash
# Builds the program and opens its window.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages
build
app="$BUILD/app/balistra"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Built $app, but there is no display here. Open it on a virtual one with:"
    echo "    xvfb-run -a $app"
    exit 0
fi
exec "$app" "$@"
