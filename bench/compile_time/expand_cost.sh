#!/usr/bin/env bash
# Expansion cost of the engine as build.rs compiles it (by hand, not CI):
# builds quarm-expand with the engine objects that quarm_derive's build
# script makes (its unity units, at their optimisation levels, cargo's
# default job count), expands the N-type mix of gen.py, and prints the
# instructions spent inside `quarm::derive` (callgrind, inclusive) and per
# derive, plus an md5 of the expansion so that two checkouts can be shown to
# produce the same bytes.
#
# usage: bench/compile_time/expand_cost.sh [N=200]
# QUARM_ROOT: the checkout to measure (default: this one).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${QUARM_ROOT:-$(cd "$here/../.." && pwd)}
n=${1:-200}
work=${TMPDIR:-/tmp}/quarm-expand-cost-$$
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

# The tool's own objects from CMake; the engine from the build script.
cmake -S "$root" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O1 >/dev/null
cmake --build "$work/build" --target quarm-expand >/dev/null
objects=$("$here/engine_objects.sh" "$root" "$work/target")
link=$(ninja -C "$work/build" -t commands quarm-expand | tail -1)
(cd "$work/build" && eval "${link//libquarm_engine.a/$(echo $objects)}")
mkdir -p "$work/gen" && python3 "$here/gen.py" "$n" "$work/gen" >/dev/null
expand="$work/build/quarm-expand"
echo "expansion md5: $("$expand" --no-fmt "$work/gen/derive.rs" | md5sum | cut -d' ' -f1)"
valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" \
  "$expand" --no-fmt "$work/gen/derive.rs" >/dev/null 2>"$work/valgrind.log"
derives=$(grep -c '^#\[derive' "$work/gen/derive.rs" || true)
callgrind_annotate --inclusive=yes "$work/cg.out" >"$work/cg.txt" 2>/dev/null
grep -m1 ':quarm::derive(' "$work/cg.txt" | awk -v d="$derives" '{ gsub(",", "", $1);
    printf "instructions in quarm::derive: %.1f M (%d derive attributes)\n", $1 / 1e6, d }'
