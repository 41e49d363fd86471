#!/usr/bin/env bash
# Clean build time of quarm_derive (by hand, not CI): `cargo build -p
# quarm_derive` from an empty target directory, per engine optimisation
# level (CXXFLAGS, which build.rs honours), cargo job count and profile.
# Prints one line per build: wall time and CPU time (user + system of cargo
# and everything it ran: rustc, the build script, the C++ compiler).
#
# usage: bench/compile_time/clean_build.sh [LEVELS] [JOBS] [PROFILES] [RUNS]
#   LEVELS    default "O0 O1 O2"
#   JOBS      default "2 all" (2: the reference fresh machine; all: nproc)
#   PROFILES  default "dev release"
#   RUNS      default 2
set -euo pipefail
root=${QUARM_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
levels=${1:-O0 O1 O2}
jobs_list=${2:-2 all}
profiles=${3:-dev release}
runs=${4:-2}
target=${TMPDIR:-/tmp}/quarm-clean-build-target

echo "# $(date '+%Y-%m-%d %H:%M'), $(nproc) cores, $(uptime | sed 's/.*load/load/')"
echo "| level | jobs | profile | run | wall s | CPU s | load before |"
echo "|---|---|---|---|---|---|---|"
for ((run = 1; run <= runs; run++)); do
  for level in $levels; do
    for jobs in $jobs_list; do
      [[ $jobs == all ]] && jobs=$(nproc)
      for profile in $profiles; do
        flag=()
        [[ $profile == release ]] && flag=(--release)
        rm -rf "$target"
        load=$(cut -d' ' -f1 /proc/loadavg)
        times=$( { /usr/bin/time -f '%e %U %S' env CXXFLAGS="-$level" CARGO_TARGET_DIR="$target" \
          cargo build --offline --quiet -p quarm_derive -j "$jobs" "${flag[@]}" \
          --manifest-path "$root/Cargo.toml" 2>&1 >/dev/null; } 2>&1 | tail -1)
        read -r wall user sys <<<"$times"
        cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.1f", u + s }')
        echo "| -$level | $jobs | $profile | $run | $wall | $cpu | $load |"
      done
    done
  done
done
rm -rf "$target"
