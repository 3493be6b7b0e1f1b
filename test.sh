#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and runs every test; non-zero on any failure.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/deps.sh"
"$here/scripts/build.sh" "$here/build"
cd "$here/build"
ctest --output-on-failure -j "$(nproc)"
# Every test again, built with AddressSanitizer and UndefinedBehaviorSanitizer; then a short, fixed run of
# every fuzz target.
"$here/scripts/sanitize.sh" "$here/build-asan"
"$here/scripts/fuzz-smoke.sh"
