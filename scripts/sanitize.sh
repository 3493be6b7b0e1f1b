#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into the folder given as first
# argument (default: build-asan in the repository) and runs every test there; any report fails the run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-asan}"
"$here/scripts/build.sh" "$build" -DTOKENAR_SANITIZE=ON -DTOKENAR_BENCH=OFF

# Halt on the first report of either sanitizer; leaks count. The suppression file names only the window
# toolkit's own libraries, whose caches live until the process ends.
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan-toolkit.supp:print_suppressions=0"
cd "$build"
ctest --output-on-failure -j "$(nproc)"
