#!/usr/bin/env bash
# Builds the Debian package tokenar_VERSION_ARCH.deb (window program included) in the build folder given as
# first argument (default: build in the repository): installs what is missing, builds, and packs with CPack.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
"$here/scripts/deps.sh"
"$here/scripts/build.sh" "$build" -DTOKENAR_GUI=ON
cd "$build"
log="$(cpack -G DEB)" || { echo "$log" >&2; exit 1; }
package="$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' <<<"$log")"
[ -n "$package" ] || { echo "$log" >&2; echo "cpack made no package" >&2; exit 1; }
echo "Wrote $package"
