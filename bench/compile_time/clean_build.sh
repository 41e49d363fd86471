#!/usr/bin/env bash
# Clean build time (by hand, not CI): `cargo build -p quarm_derive` (or
# other packages) from an empty target directory, for each cargo job count,
# optionally paired with a second checkout (BASE, for example a worktree of
# an older commit) so that both see the same machine load: the two builds
# take turns, and each pair gives a ratio.
#
# Prints one line per build (wall time, and CPU time of cargo and everything
# it ran: rustc, the build script, the C++ compiler), then per job count the
# medians and the median of the per-pair wall ratios this/BASE.
#
# usage: bench/compile_time/clean_build.sh [JOBS] [RUNS] [BASE] [PACKAGES]
#   JOBS      default "2 all" (2: the reference fresh machine; all: nproc)
#   RUNS      default 3
#   BASE      another checkout to pair with (default: none)
#   PACKAGES  the packages built, default "quarm_derive"; "quarm quarm_json"
#             is what a JSON user's first build pays
# CXXFLAGS and the other build variables are passed through as they are.
set -euo pipefail
root=${QUARM_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
jobs_list=${1:-2 all}
runs=${2:-3}
base=${3:-}
packages=()
for package in ${4:-quarm_derive}; do packages+=(-p "$package"); done
target=${TMPDIR:-/tmp}/quarm-clean-build-target

# One clean build of checkout $1 with $2 jobs; prints "wall cpu".
clean_build() {
  rm -rf "$target"
  local times wall user sys
  times=$( { /usr/bin/time -f '%e %U %S' env CARGO_TARGET_DIR="$target" \
    cargo build --offline --quiet "${packages[@]}" -j "$2" \
    --manifest-path "$1/Cargo.toml" 2>&1 >/dev/null; } 2>&1 | tail -1)
  read -r wall user sys <<<"$times"
  awk -v w="$wall" -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f %.1f\n", w, u + s }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "# $(date '+%Y-%m-%d %H:%M'), ${packages[*]}, $(nproc) cores, $(uptime | sed 's/.*load/load/')"
echo "| checkout | jobs | run | wall s | CPU s | load before |"
echo "|---|---|---|---|---|---|"
summary=""
for jobs in $jobs_list; do
  [[ $jobs == all ]] && jobs=$(nproc)
  this_walls=() base_walls=() ratios=()
  for ((run = 1; run <= runs; run++)); do
    load=$(cut -d' ' -f1 /proc/loadavg)
    read -r wall cpu <<<"$(clean_build "$root" "$jobs")"
    echo "| this | $jobs | $run | $wall | $cpu | $load |"
    this_walls+=("$wall")
    if [[ -n $base ]]; then
      load=$(cut -d' ' -f1 /proc/loadavg)
      read -r base_wall base_cpu <<<"$(clean_build "$base" "$jobs")"
      echo "| base | $jobs | $run | $base_wall | $base_cpu | $load |"
      base_walls+=("$base_wall")
      ratios+=("$(awk -v a="$wall" -v b="$base_wall" 'BEGIN { printf "%.3f", a / b }')")
    fi
  done
  line="-j $jobs: this $(printf '%s\n' "${this_walls[@]}" | median) s"
  if [[ -n $base ]]; then
    line+=", base $(printf '%s\n' "${base_walls[@]}" | median) s"
    line+=", this/base $(printf '%s\n' "${ratios[@]}" | median)"
  fi
  summary+="median wall, $line"$'\n'
done
rm -rf "$target"
printf '\n%s' "$summary"
