#!/usr/bin/env bash
# Regenerates the translation template lang/tokenar.pot (or the file given as first argument) from every
# text in the sources that passes through _() or is marked with N_().
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$here/lang/tokenar.pot}"
cd "$here"
xgettext --language=C++ --from-code=UTF-8 -k_ -kN_ --add-comments=TRANSLATORS \
    --package-name=tokenar --package-version="$(sed -n 's/^project(tokenar VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" \
    --sort-by-file -o "$out" $(ls src/*/*.cpp src/*/*.h src/*/*/*.cpp src/*/*/*.h 2>/dev/null | sort)
