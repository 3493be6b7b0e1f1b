#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and starts Tokenar.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/deps.sh"
"$here/scripts/build.sh" "$here/build"
exec "$here/build/bin/tokenar-cli" types "$@"
