#!/usr/bin/env bash
# Configures and builds Tokenar into the folder given as first argument; further arguments go to cmake.
# Where ccache is installed it keeps the compiled objects, so a build of another clone reuses them.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"; shift
launcher=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$here" -B "$build" "${launcher[@]}" "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
