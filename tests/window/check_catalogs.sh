#!/usr/bin/env bash
# Checks the translation catalogs of the source tree given as first argument: every .po passes
# `msgfmt -c`, and lang/tokenar.pot holds exactly the texts that scripts/update-pot.sh finds in the sources.
set -euo pipefail
root="$1"
status=0
shopt -s nullglob
for po in "$root"/lang/*.po "$root"/lang/*/*.po; do
    msgfmt -c -o /dev/null "$po" || { echo "catalog with errors: $po"; status=1; }
done

fresh="$(mktemp --suffix=.pot)"
trap 'rm -f "$fresh"' EXIT
"$root/scripts/update-pot.sh" "$fresh"
ids() { msgcat --no-location --no-wrap --sort-output "$1" | grep -E '^msg(id|_plural) ' ; }
if ! diff <(ids "$root/lang/tokenar.pot") <(ids "$fresh"); then
    echo "lang/tokenar.pot is out of date: run scripts/update-pot.sh"
    status=1
fi
exit $status
