#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and starts Tokenar.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/deps.sh"
"$here/scripts/build.sh" "$here/build"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display is set (neither DISPLAY nor WAYLAND_DISPLAY), so instead of the window tokenar-cli shows the sample program data/samples/guess.bin:"
    exec "$here/build/bin/tokenar-cli" show "$here/data/samples/guess.bin"
fi
exec "$here/build/bin/tokenar" "$@"
