# What the command-line benchmarks share: the program, the corpus, a work folder removed at the end, and
# 100 corpus programs in $work/batch for one batch run (outputs into $work/out). Sourced with the build folder
# as its first argument.
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
cli="$build/bin/tokenar-cli"
corpus="${TOKENAR_CORPUS_DIR:-$here/../shared/corpus/coco}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

[ -x "$cli" ] || { echo "no $cli: build first" >&2; exit 2; }
[ -d "$corpus" ] || { echo "no corpus at $corpus" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing (apt-get install hyperfine)" >&2; exit 2; }

mkdir -p "$work/batch" "$work/out"
n=0
while [ "$n" -lt 100 ]; do
    for f in "$corpus"/ah-*.bas; do
        case "$f" in *alllramp*|*empty*) continue ;; esac
        [ "$n" -lt 100 ] || break
        cp "$f" "$work/batch/p$n.bas"
        n=$((n + 1))
    done
done
