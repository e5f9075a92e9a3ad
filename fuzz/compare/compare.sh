#!/usr/bin/env bash
# fuzz/compare/compare.sh OLD_SOURCE OLD_BUILD NEW_SOURCE NEW_BUILD [COUNT] [SEED] [soft]
# Reads the shipped records and COUNT mutated copies of them
# (mutate_events.py) with the events reader of two builds of the core (each a source
# tree and its build folder holding mernav/libmernavcore.a and bin/libnavkin.so) and
# prints SAME when both read every file to the same events, errors, log lines and
# progress calls, else the first difference.
set -euo pipefail
[ $# -ge 4 ] || { sed -n 2,7p "$0" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
count=${5:-3000}
seed=${6:-1}
soft=${7:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
flags=(-std=c++20 -O1 -fPIC $(pkg-config --cflags Qt6Core Qt6Xml Qt6Gui))
libs=($(pkg-config --libs Qt6Core Qt6Xml Qt6Gui))
build() { # SOURCE BUILD OUT
    g++ "${flags[@]}" -DMERNAV_SOURCE_DIR="\"$1\"" -I"$1" "$here/events_dump.cpp" -o "$3" \
        "$2/mernav/libmernavcore.a" -L"$2/bin" -lnavkin -Wl,-rpath,"$2/bin" "${libs[@]}"
}
build "$(realpath "$1")" "$(realpath "$2")" "$work/old"
build "$(realpath "$3")" "$(realpath "$4")" "$work/new"
mkdir -p "$work/seeds"
for f in "$3"/data/*/events.xml; do cp "$f" "$work/seeds/$(basename "$(dirname "$f")").xml"; done
python3 "$here/mutate_events.py" "$work/seeds" "$work/mutants" "$count" "$seed" $soft
ls "$work"/seeds/* "$work"/mutants/* >"$work/list"
"$work/old" <"$work/list" >"$work/old.txt" 2>&1
"$work/new" <"$work/list" >"$work/new.txt" 2>&1
if cmp -s "$work/old.txt" "$work/new.txt"; then
    echo "SAME ($(grep -c '^FILE' "$work/old.txt") files, $(grep -c '^EV' "$work/old.txt") events," \
        "$(grep -c '^ERROR' "$work/old.txt") errors)"
else
    diff "$work/old.txt" "$work/new.txt" | head -20
    exit 1
fi
