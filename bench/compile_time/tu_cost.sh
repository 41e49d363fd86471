#!/usr/bin/env bash
# Per-translation-unit compile cost of the engine (by hand, not CI), with the
# flags build.rs uses (at -O1 also the g++ tuning flags of
# quarm_derive/build/compiler.rs). For every shipped engine .cpp file prints:
#   full      CPU seconds of the whole compile to an object file;
#   headers   CPU seconds of a file holding only its #include lines (what
#             the headers alone cost that unit);
#   own       full - headers: about what the file adds to a unity unit
#             whose headers are parsed anyway;
#   lines     lines after preprocessing.
# Sorted by `full`, slowest first, with totals. Then, over all units, the
# standard headers included directly, by the number of units including them.
#
# usage: bench/compile_time/tu_cost.sh [LEVEL=O1] [PARALLEL=4]
set -euo pipefail
root=${QUARM_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
level=${1:-O1}
parallel=${2:-4}
engine=$root/quarm_derive/engine
cxx=${CXX:-c++}
work=${TMPDIR:-/tmp}/quarm-tu-cost
rm -rf "$work" && mkdir -p "$work"
tuning=""
if [[ $level == O1 ]]; then
  tuning=$(sed -n '/^const GCC_TUNING_FLAGS/,/^];/p' "$root/quarm_derive/build/compiler.rs" |
    grep -o '"[^"]*"' | tr -d '"' | tr '\n' ' ')
fi
export cxx level engine work tuning

# The shipped units, as build.rs collects them.
find "$engine" -name '*.cpp' ! -name '*_test.cpp' \
  ! -path "$engine/tools/*" ! -path "$engine/bench/*" \
  ! -path "$engine/fuzz/*" ! -path "$engine/testing/*" | sort >"$work/units"

measure() {
  local source=$1 name
  name=${source#"$engine"/}
  name=${name//\//__}
  local flags
  # shellcheck disable=SC2206
  flags=(-"$level" $tuning -std=c++20 -fPIC -fno-lto -I "$engine")
  local full headers lines
  full=$( { /usr/bin/time -f '%U %S' "$cxx" "${flags[@]}" -c "$source" -o "$work/$name.o"; } 2>&1 | tail -1)
  # Only the #include lines; -iquote lets quoted names resolve as in the
  # unit's own directory (nothing is written into the source tree).
  grep -E '^[[:space:]]*#[[:space:]]*include' "$source" >"$work/$name.cpp" || true
  headers=$( { /usr/bin/time -f '%U %S' "$cxx" "${flags[@]}" -iquote "$(dirname "$source")" \
    -c "$work/$name.cpp" -o /dev/null; } 2>&1 | tail -1)
  rm -f "$work/$name.cpp" "$work/$name.o"
  lines=$("$cxx" "${flags[@]}" -E "$source" | wc -l)
  awk -v n="${source#"$engine"/}" -v f="$full" -v h="$headers" -v l="$lines" 'BEGIN {
    split(f, a, " "); split(h, b, " ");
    printf "%.2f %.2f %d %s\n", a[1] + a[2], b[1] + b[2], l, n }'
}
export -f measure
xargs -P "$parallel" -I{} bash -c 'measure "$@"' _ {} <"$work/units" | sort -rn >"$work/results"

echo "# $(date '+%Y-%m-%d %H:%M'), $cxx -$level, $(wc -l <"$work/units") units, parallel $parallel, $(uptime | sed 's/.*load/load/')"
echo "| unit | full s | headers s | own s | headers share | preprocessed lines |"
echo "|---|---|---|---|---|---|"
awk '{ printf "| %s | %.2f | %.2f | %.2f | %.0f %% | %d |\n", $4, $1, $2, $1 - $2, $2 / $1 * 100, $3 }' "$work/results"
awk '{ f += $1; h += $2; l += $3; n++ }
     END { printf "| **all %d units** | %.1f | %.1f | %.1f | %.0f %% | %.0f mean |\n", n, f, h, f - h, h / f * 100, l / n }' "$work/results"

echo
echo "Standard headers included directly (units including each):"
xargs grep -hE '^#include <' <"$work/units" | sort | uniq -c | sort -rn
