#!/usr/bin/env bash
# Per-translation-unit compile cost of the engine (by hand, not CI): every
# shipped source compiled alone with the command of the unit the build
# script put it in (its level and flags, from the manifest of a build with
# cargo's default job count, see manifest.sh). For every source prints:
#   full      CPU seconds of the whole compile to an object file;
#   headers   CPU seconds of a file holding only its #include lines (what
#             the headers alone cost that unit);
#   own       full - headers: about what the file adds to a unity unit
#             whose headers are parsed anyway;
#   lines     lines after preprocessing.
# Sorted by `full`, slowest first, with totals. Then, over all units, the
# standard headers included directly, by the number of units including them.
#
# usage: bench/compile_time/tu_cost.sh [PARALLEL=4]
# QUARM_ROOT: the checkout to measure (default: this one).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${QUARM_ROOT:-$(cd "$here/../.." && pwd)}
parallel=${1:-4}
engine=$root/quarm_derive/engine
work=${TMPDIR:-/tmp}/quarm-tu-cost
rm -rf "$work" && mkdir -p "$work"
manifest=$("$here/manifest.sh" "$root" "$work/target")
export engine work

# Per shipped source: its path and its unit's command up to the unit's
# sources (`-include ... -c ... -o ...`).
awk '$1 == "command" { prefix = $3
       for (i = 4; i <= NF && $i != "-include" && $i != "-c"; i++) prefix = prefix " " $i
       command[$2] = prefix }
     $1 == "source" { source[$3] = $2 }
     END { for (s in source) print ENVIRON["engine"] "/" s, command[source[s]] }' "$manifest" |
  sort >"$work/units"

measure() {
  local source=$1 name
  shift
  name=${source#"$engine"/}
  name=${name//\//__}
  local flags=("$@")
  local full headers lines
  full=$( { /usr/bin/time -f '%U %S' "${flags[@]}" -c "$source" -o "$work/$name.o"; } 2>&1 | tail -1)
  # Only the #include lines; -iquote lets quoted names resolve as in the
  # unit's own directory (nothing is written into the source tree).
  grep -E '^[[:space:]]*#[[:space:]]*include' "$source" >"$work/$name.cpp" || true
  headers=$( { /usr/bin/time -f '%U %S' "${flags[@]}" -iquote "$(dirname "$source")" \
    -c "$work/$name.cpp" -o /dev/null; } 2>&1 | tail -1)
  rm -f "$work/$name.cpp" "$work/$name.o"
  lines=$("${flags[@]}" -E "$source" | wc -l)
  awk -v n="${source#"$engine"/}" -v f="$full" -v h="$headers" -v l="$lines" 'BEGIN {
    split(f, a, " "); split(h, b, " ");
    printf "%.2f %.2f %d %s\n", a[1] + a[2], b[1] + b[2], l, n }'
}
export -f measure
# shellcheck disable=SC2016
xargs -P "$parallel" -L 1 bash -c 'measure "$@"' _ <"$work/units" | sort -rn >"$work/results"

echo "# $(date '+%Y-%m-%d %H:%M'), $(awk '$1 == "compiler" { print $2, $3 }' "$manifest"), $(wc -l <"$work/units") units, parallel $parallel, $(uptime | sed 's/.*load/load/')"
echo "| unit | full s | headers s | own s | headers share | preprocessed lines |"
echo "|---|---|---|---|---|---|"
awk '{ printf "| %s | %.2f | %.2f | %.2f | %.0f %% | %d |\n", $4, $1, $2, $1 - $2, $2 / $1 * 100, $3 }' "$work/results"
awk '{ f += $1; h += $2; l += $3; n++ }
     END { printf "| **all %d units** | %.1f | %.1f | %.1f | %.0f %% | %.0f mean |\n", n, f, h, f - h, h / f * 100, l / n }' "$work/results"

echo
echo "Standard headers included directly (units including each):"
cut -d' ' -f1 "$work/units" | xargs grep -hE '^#include <' | sort | uniq -c | sort -rn
