# Shared by run.sh and test.sh: installs the Debian packages the project needs when
# they are missing, then configures and builds in build/ (incrementally).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"  # the default preset's folder; see CMakePresets.json

# Everything the build, the window and the tests need on Debian 12: the web
# build's compiler (emscripten), Node to run what it builds, the headless browser
# the page's tests drive (chromium) and the font tools that make the page's font.
PACKAGES=(
    g++ cmake ninja-build pkg-config
    libfmt-dev libfast-float-dev
    libgtest-dev libgmock-dev libbenchmark-dev googletest
    qt6-base-dev libgl-dev qt6-translations-l10n
    xvfb xauth fonts-liberation2
    desktop-file-utils appstream dpkg-dev xdg-utils libfile-mimeinfo-perl shared-mime-info
    emscripten nodejs chromium python3-fonttools python3-brotli librsvg2-bin
    acl attr
)

ensure_packages() {
    local missing=()
    # npm comes with some builds of Node; Debian's own Node needs its package.
    command -v npm >/dev/null || missing+=(npm)
    for p in "${PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Run as root to install: ${missing[*]}" >&2; exit 1; }
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build [PRESET [CMAKE_ARGUMENT...]]: configures with a preset of CMakePresets.json
# (every time, so that a changed option is never ignored by an old build folder) and
# builds. BALISTRA_WERROR=ON (CI) makes every warning of our code an error.
build() {
    local preset="${1:-default}"
    shift || true
    local werror=()
    [ -n "${BALISTRA_WERROR:-}" ] && werror=("-DBALISTRA_WERROR=$BALISTRA_WERROR")
    (cd "$ROOT" && cmake --preset "$preset" "${werror[@]}" "$@" >/dev/null &&
        cmake --build --preset "$preset" --parallel "$(nproc)")
}

# The page's test driver (tools/formscript/web): playwright-core as its lockfile
# pins it, told to use Debian's Chromium and never to download a browser, and
# axe-core, the accessibility audit the page's tests inject.
ensure_node_modules() {
    local dir="$ROOT/tools/formscript/web"
    [ -f "$dir/node_modules/playwright-core/package.json" ] &&
        [ -f "$dir/node_modules/axe-core/axe.min.js" ] && return 0
    echo "Installing the page's test driver (npm ci in tools/formscript/web)"
    (cd "$dir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 \
        npm ci --no-audit --no-fund --loglevel=error)
}
