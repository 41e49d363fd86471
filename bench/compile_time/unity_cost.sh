#!/usr/bin/env bash
# CPU cost of compiling the engine as unity files (by hand, not CI): the
# shipped units (every non-test .cpp outside tools/, bench/, fuzz/, testing/,
# as build.rs collects them) concatenated in sorted order into 1 file and,
# dealt out by their count of `(` as build.rs does (which also skips the
# `(` in comments and literals), into 2 files; each compiled with the flags
# build.rs uses (at -O1 also the g++ tuning flags of
# quarm_derive/build/compiler.rs). Prints user+sys CPU seconds per file and
# the totals.
#
# usage: bench/compile_time/unity_cost.sh [LEVEL=O1]
set -euo pipefail
root=${QUARM_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
level=${1:-O1}
engine=$root/quarm_derive/engine
cxx=${CXX:-c++}
work=${TMPDIR:-/tmp}/quarm-unity-cost-$$
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

find "$engine" -name '*.cpp' ! -name '*_test.cpp' \
  ! -path "$engine/tools/*" ! -path "$engine/bench/*" \
  ! -path "$engine/fuzz/*" ! -path "$engine/testing/*" | sort >"$work/units"

# One file: every unit in order. Two files: units dealt out by cost, costliest
# first (ties by name), each to the currently cheaper file.
{ while read -r unit; do echo "#include \"$unit\""; done <"$work/units"; } >"$work/all.cpp"
: >"$work/half0.cpp" && : >"$work/half1.cpp"
costs=(0 0)
while read -r cost unit; do
  pick=0; [ "${costs[1]}" -lt "${costs[0]}" ] && pick=1
  echo "#include \"$unit\"" >>"$work/half$pick.cpp"
  costs[pick]=$((costs[pick] + cost))
done < <(while read -r unit; do
  echo "$(($(tr -cd '(' <"$unit" | wc -c) + 1)) $unit"
done <"$work/units" | sort -k1,1rn -k2,2)

tuning=""
if [[ $level == O1 ]]; then
  tuning=$(sed -n '/^const GCC_TUNING_FLAGS/,/^];/p' "$root/quarm_derive/build/compiler.rs" |
    grep -o '"[^"]*"' | tr -d '"' | tr '\n' ' ')
fi
cpu() {
  # shellcheck disable=SC2086
  { /usr/bin/time -f '%U %S' "$cxx" -"$level" $tuning -std=c++20 -fPIC -fno-lto -I "$engine" \
    -c "$1" -o "$work/out.o"; } 2>&1 | tail -1 | awk '{ printf "%.2f", $1 + $2 }'
}
one=$(cpu "$work/all.cpp")
a=$(cpu "$work/half0.cpp")
b=$(cpu "$work/half1.cpp")
echo "# $(date '+%Y-%m-%d %H:%M'), $cxx -$level, $(wc -l <"$work/units") units, $(uptime | sed 's/.*load/load/')"
echo "1 unity file: $one s CPU"
echo "2 unity files: $a + $b = $(echo "$a + $b" | bc) s CPU (longest $(printf '%s\n%s\n' "$a" "$b" | sort -rn | head -1) s)"
