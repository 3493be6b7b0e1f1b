#!/usr/bin/env bash
# Builds the fuzz targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer) and runs one of them.
#
#   fuzz/run.sh TARGET SECONDS     run for SECONDS; the corpus grows in BUILD/corpus/TARGET and is kept
#   fuzz/run.sh TARGET --runs N    a fixed run of N inputs, seed 1, from the seeds alone (deterministic)
#   fuzz/run.sh --list             the names of the targets
#
# TARGET is one of: tables decode encode charset open diskimage dragondos cassette recording. BUILD is $TOKENAR_FUZZ_BUILD
# (default: build-fuzz in the repository). Seeds: fuzz/seeds/ and the outside corpus of real programs in
# $TOKENAR_CORPUS_DIR (default: corpus/coco in $TOKENAR_SHARED_DIR, itself by default ../shared beside the
# repository); where that folder is absent, our own fixture programs of tests/fixtures/ instead. Targets that
# read text get the keywords and characters of the shipped tables as dictionary. Crashes and hangs are
# written to BUILD/artifacts/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${TOKENAR_FUZZ_BUILD:-$here/build-fuzz}"
shared="${TOKENAR_SHARED_DIR:-$here/../shared}"
corpus="${TOKENAR_CORPUS_DIR-$shared/corpus/coco}"
targets=(tables decode encode charset open diskimage dragondos cassette recording)

usage() {
    sed -n '4,6p' "$0" | sed 's/^# *//' >&2
    exit 64
}

# The real programs, or our own fixture programs where the outside corpus is absent.
program_seeds() {
    if [ -n "$corpus" ] && [ -d "$corpus" ]; then
        echo "$corpus"
    else
        echo "$here/tests/fixtures"
    fi
}

# Seed folders of each target: fuzz/seeds/<kind> for what it reads, plus the real or fixture programs.
seed_dirs() {
    local seeds="$here/fuzz/seeds"
    local dirs=()
    case "$1" in
        tables) dirs=("$seeds/tables" "$(shipped_table_seeds)") ;;
        decode) dirs=("$seeds/programs") ;;
        encode | charset) dirs=("$seeds/listings") ;;
        open) dirs=("$seeds/programs" "$seeds/listings") ;;
        diskimage) dirs=("$seeds/disks") ;;
        cassette) dirs=("$seeds/tapes") ;;
        recording) dirs=("$seeds/recordings") ;;
        dragondos) dirs=("$seeds/dragondos") ;;
    esac
    [ "$1" != tables ] && dirs+=("$(program_seeds)")
    printf '%s\n' "${dirs[@]}"
}

# The shipped tables as inputs of the tables target: a first byte B (even) for basic_code.dat, C (odd) for
# char_code.dat. Prints the folder that holds them.
shipped_table_seeds() {
    local folder="$build/seeds-tables"
    mkdir -p "$folder"
    { printf B; cat "$here/data/basic_code.dat"; } >"$folder/basic_code.dat"
    { printf C; cat "$here/data/char_code.dat"; } >"$folder/char_code.dat"
    echo "$folder"
}

# The keyword and character texts of the shipped code tables as a libFuzzer dictionary.
write_dictionary() {
    perl -ne '
        next if /^\s*(#|\[)/ || !/,/;
        my (undef, $text) = split /,/, $_, 3;
        $text = $ARGV =~ /char_code/ ? ($text =~ /\x27(.*)\x27/ ? $1 : "") : $text =~ s/^\s+|\s+$//gr;
        next if $text eq "" || $seen{$text}++;
        $text =~ s/([\\"])/\\$1/g;
        $text =~ s/([^\x20-\x7e])/sprintf("\\x%02X", ord $1)/ge;
        print "\"$text\"\n";' "$here/data/basic_code.dat" "$here/data/char_code.dat" >"$1"
}

build_targets() {
    # Runs started side by side share the build folder: one configures and builds while the others wait.
    mkdir -p "$build"
    (
        flock 9
        if [ ! -f "$build/CMakeCache.txt" ]; then
            CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DTOKENAR_FUZZ=ON -DTOKENAR_SANITIZE=ON \
                -DTOKENAR_GUI=OFF -DTOKENAR_BENCH=OFF >/dev/null
        fi
        cmake --build "$build" --target fuzz_targets -j "$(nproc)" >/dev/null
    ) 9>"$build/.build-lock"
}

[ "${1:-}" = --list ] && { printf '%s\n' "${targets[@]}"; exit 0; }
[ $# -eq 2 ] || [ $# -eq 3 ] || usage
target="$1"
[[ " ${targets[*]} " == *" $target "* ]] || usage
build_targets

mapfile -t seeds < <(seed_dirs "$target")
mkdir -p "$build/artifacts"
# Sanitizer reports end the run; libFuzzer keeps the input that caused them.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
options=(-artifact_prefix="$build/artifacts/$target-" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
if [[ "$target" =~ ^(encode|charset|open)$ ]]; then
    write_dictionary "$build/$target.dict"
    options+=(-dict="$build/$target.dict")
fi
# Programs and listings are fuzzed in pieces of up to 4 KB, libFuzzer's own default: a real program given as
# seed is taken by its first 4 KB, which hold many lines, and small inputs run many times faster than the
# corpus's largest. Disk images and tables keep the size of their largest seed.
if [[ "$target" =~ ^(decode|encode|charset|open)$ ]]; then
    options+=(-max_len=4096)
fi

if [ "$2" = --runs ]; then
    [ $# -eq 3 ] || usage
    # New inputs go to a throw-away folder, so every fixed run starts from the same corpus; re-reading that
    # folder while running (-reload) would make the run depend on timing.
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    "$build/bin/fuzz_$target" "${options[@]}" -seed=1 -reload=0 -runs="$3" "$work" "${seeds[@]}"
else
    [ $# -eq 2 ] || usage
    mkdir -p "$build/corpus/$target"
    "$build/bin/fuzz_$target" "${options[@]}" -max_total_time="$2" "$build/corpus/$target" "${seeds[@]}"
fi
