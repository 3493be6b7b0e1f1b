#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and runs every test; non-zero on any failure. Tests
# that need the outside corpus of real programs (../shared/corpus/coco beside the repository, or the folder
# in TOKENAR_CORPUS_DIR) skip without it; the run says how many were skipped and why, then runs those tests
# again without the corpus to show that they skip.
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
"$here/scripts/skip-summary.sh" "$here/build"
# The tests that read the outside corpus (label `corpus`) once more with it switched off: each must skip, and
# a test that reads the corpus without skipping fails here.
echo "The tests of the outside corpus without it:"
(cd "$here/build" && TOKENAR_CORPUS_DIR= ctest -L corpus --no-tests=error -j "$(nproc)" --output-on-failure)
"$here/scripts/skip-summary.sh" "$here/build"
