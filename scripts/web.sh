#!/usr/bin/env bash
# Builds the web edition (build-web/site/) and serves it on http://127.0.0.1:8000
# (PORT and HOST change that) with a tiny static server; Ctrl+C ends it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
ensure_packages
build web
exec node "$ROOT/tools/formscript/web/serve.mjs" "$ROOT/build-web/site" "${PORT:-8000}" "${HOST:-127.0.0.1}"
