#!/usr/bin/env bash
# fuzz/run.sh TARGET|all SECONDS [libFuzzer options...]
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ (MERNAV_FUZZ_BUILD overrides it) and
# runs each for SECONDS. Seeds are the shipped files, copied in afresh on every run; the
# corpus a run grows stays in the build folder for the next. Findings (crash-*,
# timeout-*, oom-*) land in build-fuzz/fuzz/findings/.
# TARGET: coordinates header chart ships events ai.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MERNAV_FUZZ_BUILD:-$root/build-fuzz}
targets=(coordinates header chart ships events ai)

usage() {
    echo "usage: $0 TARGET|all SECONDS [libFuzzer options...]" >&2
    echo "TARGET: ${targets[*]}" >&2
    exit 2
}
[ $# -ge 2 ] || usage
which=$1
seconds=$2
shift 2
[[ $seconds =~ ^[0-9]+$ ]] || usage
if [ "$which" = all ]; then
    run=("${targets[@]}")
else
    [[ " ${targets[*]} " == *" $which "* ]] || usage
    run=("$which")
fi

mkdir -p "$build"
if [ ! -f "$build/CMakeCache.txt" ]; then
    CXX=${CXX:-clang++} cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DMERNAV_FUZZ=ON -DMERNAV_SANITIZE=address,undefined -DMERNAV_BUILD_TESTS=OFF \
        -DMERNAV_BUILD_BENCHMARKS=OFF >"$build/configure.log" 2>&1 || {
        cat "$build/configure.log" >&2
        exit 1
    }
fi
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" \
    --target "${run[@]/#/fuzz_}" >"$build/build.log" 2>&1 || {
    cat "$build/build.log" >&2
    exit 1
}

# seeds TARGET DIR: the shipped files of that kind.
seeds() {
    local dir=$2
    case $1 in
    coordinates)
        # Every 16th coordinate our files hold; the first byte picks longitude (0) or
        # latitude (1).
        local i=0 text
        grep -ohE '"[EWNS] [^"]*"' "$root"/data/*/*.xml "$root"/tests/fixtures/*/*.xml |
            tr -d '"' | sort -u | awk 'NR % 16 == 1' | while IFS= read -r text; do
            case $text in
            [EW]*) printf '\0%s' "$text" >"$dir/$i" ;;
            *) printf '\1%s' "$text" >"$dir/$i" ;;
            esac
            i=$((i + 1))
        done
        ;;
    header) cp "$root"/data/*.xml "$root"/tests/fixtures/seamap/scenario.xml "$dir/" ;;
    chart)
        for f in "$root"/data/*/map.xml; do cp "$f" "$dir/$(basename "$(dirname "$f")").xml"; done
        cp "$root"/tests/fixtures/seamap/{chart,render,malformed}.xml "$dir/"
        ;;
    ships) cp "$root"/common/*.xml "$root"/tests/fixtures/ships/*.xml "$dir/" ;;
    events | ai)
        for f in "$root"/data/*/"$1".xml; do
            cp "$f" "$dir/$(basename "$(dirname "$f")").xml"
        done
        ;;
    esac
}

# Sanitizer reports with the stack that led there.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
out=$build/fuzz
mkdir -p "$out/findings"
status=0
for target in "${run[@]}"; do
    corpus=$out/corpus/$target
    seed=$out/seeds/$target
    rm -rf "$seed"
    mkdir -p "$corpus" "$seed"
    seeds "$target" "$seed"
    log=$out/$target.log
    echo "== $target: ${seconds} s"
    # A stall of a few seconds on one input is a finding, as is a crash or a report.
    "$out/fuzz_$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
        -dict="$root/fuzz/$target.dict" -artifact_prefix="$out/findings/$target-" \
        -print_final_stats=1 "$@" "$corpus" "$seed" >"$log" 2>&1 || status=1
    # The last status line: executions, coverage (cov: edges, ft: features), corpus.
    grep -E '^#[0-9]+' "$log" | tail -n 1 || true
    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$log" || true
    grep -E '^(==[0-9]+==ERROR|SUMMARY|FINDING|.*runtime error:|.*Test unit written)' "$log" || true
done
[ $status -eq 0 ] || echo "Findings above; the whole output is in $out/<target>.log" >&2
exit $status
