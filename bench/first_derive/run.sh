#!/usr/bin/env bash
# The first derive of a one-field struct in the engine (by hand, not CI):
# links the harness first_derive.cpp with the engine objects that
# quarm_derive's build script makes (its unity units at their levels),
# then prints, per derive kind, the medians over RUNS fresh processes of the
# first and the second expansion (microseconds) and of the minor page faults
# the first takes (each is a fresh heap page, about 2 us here), and the
# instructions of the first expansion (callgrind, whole quarm_engine_expand).
#
# usage: bench/first_derive/run.sh [RUNS=15]
# QUARM_ROOT: the checkout to measure (default: this one).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${QUARM_ROOT:-$(cd "$here/../.." && pwd)}
runs=${1:-15}
work=${TMPDIR:-/tmp}/quarm-first-derive-$$
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

objects=$("$here/../compile_time/engine_objects.sh" "$root" "$work/target")
# shellcheck disable=SC2086
"${CXX:-c++}" -O1 -std=c++20 -I "$root/quarm_derive/engine" "$here/first_derive.cpp" \
  $objects -o "$work/first_derive"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for kind in ser de; do
  : >"$work/times"
  for ((i = 0; i < runs; i++)); do "$work/first_derive" "$kind" >>"$work/times"; done
  first=$(cut -d' ' -f1 "$work/times" | median)
  second=$(cut -d' ' -f2 "$work/times" | median)
  faults=$(cut -d' ' -f3 "$work/times" | median)
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" \
    "$work/first_derive" "$kind" once >/dev/null 2>&1
  callgrind_annotate --inclusive=yes "$work/cg.out" >"$work/cg.txt" 2>/dev/null
  instructions=$(grep -m1 ':quarm_engine_expand ' "$work/cg.txt" | awk '{ gsub(",", "", $1); print $1 }')
  echo "$kind: first ${first} us, second ${second} us, first ${faults} page faults (medians of $runs)," \
    "first expansion ${instructions:-?} instructions"
done
