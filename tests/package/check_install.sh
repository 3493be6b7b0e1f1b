#!/usr/bin/env bash
# Checks an installed tree of the build folder BUILD, made in a temporary folder that is removed at the end:
#   check_install.sh tree    BUILD SOURCE VERSION WINDOW   - what `cmake --install` writes into a prefix
#   check_install.sh package BUILD SOURCE VERSION WINDOW   - the Debian package that CPack builds, unpacked with
#                                                            dpkg-deb; it must also pass lintian without errors
# In both, every file of the layout is there (the window's only when WINDOW is ON) and tokenar-cli runs from
# the installed bin/.
set -euo pipefail
mode="$1"
build="$2"
source="$3"
version="$4"
window="$5"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0

fail() {
    echo "$*"
    status=1
}

# The files below PREFIX that an install holds; the code tables as in the source tree.
check_layout() {
    local prefix="$1"
    local files=(bin/tokenar-cli share/tokenar/data/basic_code.dat share/tokenar/data/char_code.dat
                 share/man/man1/tokenar-cli.1.gz share/doc/tokenar/README.md share/doc/tokenar/LICENSE
                 share/doc/tokenar/copyright share/doc/tokenar/changelog.gz)
    if [ "$window" = ON ]; then
        files+=(bin/tokenar share/man/man1/tokenar.1.gz share/applications/tokenar.desktop
                share/icons/hicolor/64x64/apps/tokenar.png)
    fi
    local po
    for po in "$source"/lang/*.po; do
        [ -e "$po" ] && files+=("share/locale/$(basename "$po" .po)/LC_MESSAGES/tokenar.mo")
    done
    local file
    for file in "${files[@]}"; do
        [ -f "$prefix/$file" ] || fail "missing from the installed tree: $file"
    done
    for file in basic_code.dat char_code.dat; do
        cmp -s "$source/data/$file" "$prefix/share/tokenar/data/$file" || fail "installed $file differs from data/$file"
    done
    gzip -t "$prefix"/share/man/man1/*.gz "$prefix/share/doc/tokenar/changelog.gz" || fail "a .gz file is damaged"
}

# tokenar-cli as installed in PREFIX/bin runs, with its version.
check_programs() {
    local bin="$1/bin"
    local shown
    shown="$("$bin/tokenar-cli" --version)" || fail "installed tokenar-cli --version failed"
    [ "$shown" = "tokenar-cli $version" ] || fail "installed tokenar-cli --version printed '$shown'"
    "$bin/tokenar-cli" --help | grep -q '^Subcommands:' || fail "installed tokenar-cli --help printed no commands"
    # The tables are found under share/ of the installation, from any working folder.
    (cd / && diff <("$bin/tokenar-cli" show "$source/data/samples/guess.bin") \
        <(tr '\r' '\n' <"$source/data/samples/guess.bas" | sed '/^$/d') >/dev/null) ||
        fail "installed tokenar-cli does not list data/samples/guess.bin as data/samples/guess.bas does"
    # The sample program is the file that its listing tokenises into with the default settings.
    "$bin/tokenar-cli" export "$source/data/samples/guess.bas" --to bin -o "$work/guess.bin" >/dev/null &&
        cmp -s "$work/guess.bin" "$source/data/samples/guess.bin" ||
        fail "installed tokenar-cli does not tokenise data/samples/guess.bas into data/samples/guess.bin"
}

check_tree() {
    cmake --install "$build" --prefix "$work/prefix" >/dev/null
    check_layout "$work/prefix"
    check_programs "$work/prefix"
}

check_package() {
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log"; fail "cpack failed"; return; }
    local deb="$work/out/tokenar_${version}_$(dpkg --print-architecture).deb"
    [ -f "$deb" ] || { ls "$work/out"; fail "cpack wrote no $(basename "$deb")"; return; }

    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
    local depends
    depends="$(dpkg-deb -f "$deb" Depends)"
    grep -q 'libc6 (>=' <<<"$depends" || fail "the package's dependencies were not computed: '$depends'"
    [ "$window" = OFF ] || grep -q 'libwx' <<<"$depends" || fail "the package does not depend on wxWidgets: '$depends'"

    dpkg-deb -x "$deb" "$work/root"
    check_layout "$work/root/usr"
    check_programs "$work/root/usr"

    # Warnings are allowed; an error is not.
    local report
    report="$(lintian --tag-display-limit 0 "$deb" 2>&1)" || true
    echo "lintian:"
    echo "$report"
    ! grep -q '^E:' <<<"$report" || fail "lintian reports errors"
}

case "$mode" in
    tree) check_tree ;;
    package) check_package ;;
    *) echo "unknown mode '$mode'"; exit 2 ;;
esac
exit $status
