#!/usr/bin/env bash
# Takes docs/screenshot.png: the window program under Xvfb with the sample program open. Builds first
# (into build/, or the folder given as first argument) and installs Xvfb, xdotool and ImageMagick if missing.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"

if [ "${TOKENAR_SCREENSHOT_SESSION:-}" = 1 ]; then
    # Inside the Xvfb session: open the sample through File > Open, photograph the window, leave by File > Exit.
    cd "$TOKENAR_WORK"
    export GSETTINGS_BACKEND=memory   # no desktop settings service here
    ./tokenar &
    window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Tokenar$' | head -1)"
    xdotool windowfocus --sync "$window" key alt+f o
    chooser="$(timeout 30 xdotool search --sync --onlyvisible --name '^Open file$' | head -1)"
    xdotool windowfocus --sync "$chooser" key ctrl+l
    xdotool type --delay 20 "$TOKENAR_WORK/guess.bin"
    xdotool key Return
    timeout 30 xdotool search --sync --onlyvisible --name "^guess.bin - Tokenar\$" >/dev/null
    sleep 1
    import -window "$window" "$here/docs/screenshot.png"
    xdotool windowfocus --sync "$window" key alt+f x
    wait
    exit 0
fi

missing=()
for tool in xvfb-run:xvfb xauth:xauth xdotool:xdotool import:imagemagick; do
    command -v "${tool%%:*}" >/dev/null || missing+=("${tool##*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
"$here/scripts/build.sh" "$build"

# The program runs from a folder of its own, so that its settings file goes there and not into the build.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ln -s "$build/bin/tokenar" "$work/tokenar"
cp -r "$build/bin/data" "$work/data"
cp "$here/data/samples/guess.bin" "$work/"
TOKENAR_SCREENSHOT_SESSION=1 TOKENAR_WORK="$work" \
    xvfb-run -a -s '-screen 0 1024x768x24' "$here/scripts/screenshot.sh" "$build"
echo "Wrote $here/docs/screenshot.png"
