#!/usr/bin/env bash
# Checks the translation catalogs of the source tree given as first argument: every .po passes
# `msgfmt -c`, lang/tokenar.pot holds exactly the texts that scripts/update-pot.sh finds in the sources, and
# each complete translation (see `complete` below) translates every text of the template, none fuzzy.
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

# The translations that must stay complete: every message of the template translated, none fuzzy, and no
# text that the template has not (an obsolete #~ entry is not a text of the catalog).
complete=(ja)
for language in "${complete[@]}"; do
    po="$root/lang/$language.po"
    fix="run \`msgmerge --update lang/$language.po lang/tokenar.pot\` and translate the texts it leaves untranslated or marks fuzzy"
    if [ ! -f "$po" ]; then
        echo "lang/$language.po is missing"
        status=1
        continue
    fi
    statistics="$(LC_ALL=C msgfmt -c --statistics -o /dev/null "$po" 2>&1)" || true
    echo "lang/$language.po: $statistics"
    if ! [[ "$statistics" =~ ^[0-9]+\ translated\ messages?\.$ ]]; then
        echo "lang/$language.po has untranslated or fuzzy texts: $fix"
        status=1
    fi
    if ! diff <(ids "$root/lang/tokenar.pot") <(ids "$po"); then
        echo "lang/$language.po does not hold exactly the texts of lang/tokenar.pot: $fix"
        status=1
    fi
done
exit $status
