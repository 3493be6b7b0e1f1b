#!/usr/bin/env bash
# Checks the manual pages in the folder given as second argument: groff has no warning for any of them, and
# tokenar-cli.1 names every command and every option that the program given as first argument prints in its
# --help and in each command's --help (so a new option fails here until the page describes it).
set -euo pipefail
cli="$1"
pages="$2"
status=0

for page in "$pages"/*.1; do
    warnings="$(groff -man -ww -z "$page" 2>&1)"
    if [ -n "$warnings" ]; then
        echo "groff warns about $page:"
        echo "$warnings"
        status=1
    fi
done

# The page as a reader sees it, one paragraph a line (no line breaks, no hyphenation), without bold or italics.
text="$(groff -man -Tascii -P-cbou -rLL=5000n -rHY=0 "$pages/tokenar-cli.1")"

# Every word of the form -x or --word that stands alone in a help text.
options_in() {
    grep -oE -- '(^|[][ ,(|])--?[A-Za-z][A-Za-z0-9-]*' | sed -E 's/^[][ ,(|]//'
}

# The command names listed under "Subcommands:" in the main --help.
main_help="$("$cli" --help)"
commands="$(awk '/^Subcommands:/ { inside = 1; next } inside && NF == 0 { inside = 0 } inside { print $1 }' \
    <<<"$main_help")"
if [ -z "$commands" ]; then
    echo "no commands found in the output of '$cli --help'; has its layout changed?"
    exit 1
fi

options="$(options_in <<<"$main_help")"
for command in $commands; do
    options+=$'\n'"$(options_in < <("$cli" "$command" --help))"
done

for word in $commands $(sort -u <<<"$options"); do
    if ! grep -qE -e "(^|[^A-Za-z0-9-])${word}([^A-Za-z0-9-]|\$)" <<<"$text"; then
        echo "man/tokenar-cli.1 does not mention '$word', which 'tokenar-cli --help' or a command's --help lists"
        status=1
    fi
done
echo "checked $(wc -w <<<"$commands") commands and $(sort -u <<<"$options" | wc -w) options"
exit $status
