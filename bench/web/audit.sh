#!/usr/bin/env bash
# The page's audit, measured (never a test, and never in CI): Lighthouse 12 (mobile,
# its default throttling) against Debian's Chromium, on the built site served by the
# test server with its precompressed files and again without any compression.
#
#   bench/web/audit.sh [SITE]      (SITE: build-web/site)
#
# Lighthouse is pinned in this folder's own package.json and lockfile, installed here
# on the first run (npm ci), apart from the page's test driver. Prints each category's
# score and the paint figures for each way of serving, and every audit that is not
# passed; the reports are kept as JSON in the folder named at the end.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
SITE="$(cd "${1:-$ROOT/build-web/site}" && pwd)"
export CHROME_PATH="${BALISTRA_CHROMIUM:-/usr/bin/chromium}"

if [ ! -x "$HERE/node_modules/.bin/lighthouse" ]; then
    echo "Installing Lighthouse (npm ci in bench/web)"
    (cd "$HERE" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
fi

OUT="$(mktemp -d "${TMPDIR:-/tmp}/balistra-audit-XXXXXX")"
SERVER=""
stop_server() {
    if [ -n "$SERVER" ]; then
        kill "$SERVER" 2>/dev/null || true
        wait "$SERVER" 2>/dev/null || true
        SERVER=""
    fi
}
trap stop_server EXIT

flags="--headless=new --disable-gpu --no-first-run --disable-extensions"
[ "$(id -u)" -eq 0 ] && flags="$flags --no-sandbox"

for mode in compressed plain; do
    extra=()
    [ "$mode" = plain ] && extra=(--plain)
    node "$ROOT/tools/formscript/web/serve.mjs" "$SITE" 0 127.0.0.1 "${extra[@]}" >"$OUT/$mode.server" &
    SERVER=$!
    url=""
    for _ in $(seq 100); do
        url="$(grep -o 'http://[^ ]*' "$OUT/$mode.server" || true)"
        [ -n "$url" ] && break
        sleep 0.1
    done
    [ -n "$url" ] || { echo "the server did not start" >&2; exit 1; }
    "$HERE/node_modules/.bin/lighthouse" "$url" --quiet --output=json --output-path="$OUT/$mode.json" \
        --only-categories=performance,accessibility,best-practices,seo --chrome-flags="$flags"
    stop_server
    node "$HERE/audit_summary.mjs" "$mode" "$OUT/$mode.json"
done
echo "reports: $OUT"
