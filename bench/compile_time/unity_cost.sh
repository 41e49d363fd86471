#!/usr/bin/env bash
# CPU cost of the engine's unity units as the build script makes them for
# each cargo job count (by hand, not CI): for every count, builds the
# manifest (manifest.sh), then compiles each unit again with its recorded
# command and prints its level, sources, user+sys CPU seconds and peak
# memory, then the sum and the longest unit (the wall time of the C++ part
# with as many cores as units).
#
# usage: bench/compile_time/unity_cost.sh [JOBS="1 2"]
# QUARM_ROOT: the checkout to measure (default: this one); CXX, CXXFLAGS
# and the other build variables are passed through to the build.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${QUARM_ROOT:-$(cd "$here/../.." && pwd)}
work=${TMPDIR:-/tmp}/quarm-unity-cost-$$
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

echo "# $(date '+%Y-%m-%d %H:%M'), $(uptime | sed 's/.*load/load/')"
for jobs in ${1:-1 2}; do
  manifest=$("$here/manifest.sh" "$root" "$work/target-$jobs" "$jobs")
  echo
  echo "-j $jobs: $(awk '$1 == "compiler" { print $2, $3 }' "$manifest")"
  echo "| unit | level | sources | CPU s | peak MiB |"
  echo "|---|---|---|---|---|"
  total=0 longest=0
  while read -r _ unit command; do
    level=$(awk -v u="$unit" '$1 == "unit" && $2 == u { print $3 }' "$manifest")
    sources=$(awk -v u="$unit" '$1 == "source" && $2 == u' "$manifest" | wc -l)
    # shellcheck disable=SC2086
    read -r cpu mem < <({ /usr/bin/time -f '%U %S %M' $command; } 2>&1 | tail -1 |
      awk '{ printf "%.2f %.0f\n", $1 + $2, $3 / 1024 }')
    echo "| $unit | $level | $sources | $cpu | $mem |"
    total=$(echo "$total + $cpu" | bc)
    longest=$(printf '%s\n%s\n' "$longest" "$cpu" | sort -g | tail -1)
  done < <(awk '$1 == "command"' "$manifest")
  echo "| **all** | | | $total (longest $longest) | |"
done
