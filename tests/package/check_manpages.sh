#!/usr/bin/env bash
# Checks the manual pages in the folder given as first argument: groff has no warning for any of them, and
# tokenar-cli.1 names every command and every option that tokenar-cli (second argument) prints in its --help
# and in each command's --help; given the window program as third argument, tokenar.1 names every option of
# its --help too. So a new option fails here, by name, until its page describes it.
set -euo pipefail
pages="$1"
cli="$2"
window="${3:-}"
status=0

for page in "$pages"/*.1; do
    warnings="$(groff -man -ww -z "$page" 2>&1)"
    if [ -n "$warnings" ]; then
        echo "groff warns about $page:"
        echo "$warnings"
        status=1
    fi
done

# Every word of the form -x or --word that stands alone in a help text.
options_in() {
    grep -oE -- '(^|[][ ,(|])--?[A-Za-z][A-Za-z0-9-]*' | sed -E 's/^[][ ,(|]//' | sort -u
}

# Checks that the page (first argument) mentions every word of the second argument, which the help text that
# the third argument names lists.
check_page() {
    local page="$1" words="$2" source="$3"
    # The page as a reader sees it, one paragraph a line (no line breaks, no hyphenation), without bold or
    # italics.
    local text
    text="$(groff -man -Tascii -P-cbou -rLL=5000n -rHY=0 "$pages/$page")"
    if [ -z "$words" ]; then
        echo "no options found in $source; has its layout changed?"
        status=1
    fi
    for word in $words; do
        if ! grep -qE -e "(^|[^A-Za-z0-9-])${word}([^A-Za-z0-9-]|\$)" <<<"$text"; then
            echo "man/$page does not mention '$word', which $source lists"
            status=1
        fi
    done
    echo "man/$page: checked $(wc -w <<<"$words") names from $source"
}

# tokenar-cli: the commands listed under "Subcommands:" in the main --help, and the options of every --help.
main_help="$("$cli" --help)"
commands="$(awk '/^Subcommands:/ { inside = 1; next } inside && NF == 0 { inside = 0 } inside { print $1 }' \
    <<<"$main_help")"
options="$(options_in <<<"$main_help")"
for command in $commands; do
    options+=$'\n'"$(options_in < <("$cli" "$command" --help))"
done
[ -n "$commands" ] || { echo "no commands found in 'tokenar-cli --help'; has its layout changed?"; status=1; }
check_page tokenar-cli.1 "$commands $(sort -u <<<"$options")" "'tokenar-cli --help' or a command's --help"

# The window program prints its usage only once it has a display, and then ends with status 255.
if [ -n "$window" ]; then
    window_help="$(xvfb-run -a "$window" --help 2>&1 || true)"
    check_page tokenar.1 "$(options_in <<<"$window_help")" "'tokenar --help'"
fi
exit $status
