#!/bin/sh
# Builds the site and measures it in headless Chromium and Firefox.
# Usage: bench/web.sh [games [engine...]]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
make -C "$here" web >/dev/null
(cd "$here/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
SORMILOT_SITE_DIR="$here/build/web/site" SORMILOT_GLYPHS="$here/build/web/generated/font_glyphs.cpp" \
    node "$here/bench/web_bench.mjs" "$@"
