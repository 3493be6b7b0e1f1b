#!/usr/bin/env bash
# Installs the Debian packages that building, running, testing and packaging Tokenar need (only those missing).
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    libwxgtk3.2-dev libgtk-3-dev libcli11-dev nlohmann-json3-dev
    googletest libgtest-dev libbenchmark-dev hyperfine
    clang libclang-rt-14-dev
    xvfb xauth xdotool gettext
    groff-base dpkg-dev file lintian
    python3 time
    mame-tools
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
