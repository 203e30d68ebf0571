#!/usr/bin/env bash
# The calculator in the browser.
#
#   bash scripts/web.sh [serve]      build, then serve build/web on http://127.0.0.1:8000/
#                                    (PORT=... for another port; Ctrl+C ends it)
#   bash scripts/web.sh build        build the WebAssembly preset `web`: the page in
#                                    build/web/ (index.html and its files, the
#                                    site alone) and build/web-node/ladder-calc.mjs
#   bash scripts/web.sh test         build the native ladder-calc (the reference) and
#                                    the web preset, then run the web tests
#   bash scripts/web.sh screenshots  save docs/web-page.png, docs/web-about.png,
#                                    docs/web-error-box.png, docs/web-phone.png and
#                                    docs/web-phone-results.png from headless chromium
set -euo pipefail
cd "$(dirname "$0")/.."

build() {
  cmake --preset web >/dev/null
  cmake --build --preset web
}

case "${1:-serve}" in
  build)
    build
    ;;
  serve)
    build
    port=${PORT:-8000}
    echo "Serving build/web on http://127.0.0.1:$port/ (Ctrl+C ends it)"
    exec python3 -m http.server --bind 127.0.0.1 --directory build/web "$port"
    ;;
  test)
    cmake --preset default >/dev/null
    cmake --build --preset default --target ladder-calc
    build
    ctest --preset web
    ;;
  screenshots)
    build
    node tests/web/screenshots.mjs build/web docs
    ;;
  *)
    echo "usage: bash scripts/web.sh [serve|build|test|screenshots]" >&2
    exit 2
    ;;
esac
