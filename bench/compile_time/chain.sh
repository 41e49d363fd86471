#!/usr/bin/env bash
# The chain of a clean build (by hand, not CI): `cargo build --timings` of
# the derive (or other packages) from an empty target directory, printed as
# one line per unit with its start and end in seconds, so the critical
# path (build script compile, its run, the macro crate) and what overlaps
# it can be read off. With BASE, the two checkouts take turns, as in
# clean_build.sh.
#
# usage: bench/compile_time/chain.sh [JOBS=2] [RUNS=1] [BASE] [PACKAGES]
#   PACKAGES  default "quarm_derive"
# Pin it with taskset to measure a small machine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${QUARM_ROOT:-$(cd "$here/../.." && pwd)}
jobs=${1:-2}
runs=${2:-1}
base=${3:-}
packages=()
for package in ${4:-quarm_derive}; do packages+=(-p "$package"); done
target=${TMPDIR:-/tmp}/quarm-chain-target

# One clean build of checkout $1 with --timings; prints its units.
chain() {
  rm -rf "$target"
  CARGO_TARGET_DIR="$target" cargo build --offline --quiet --timings "${packages[@]}" \
    -j "$jobs" --manifest-path "$1/Cargo.toml" >/dev/null 2>&1
  awk -f "$here/timing_units.awk" "$target"/cargo-timings/cargo-timing.html | sort -t'|' -k3 -g
}

echo "# $(date '+%Y-%m-%d %H:%M'), ${packages[*]}, -j $jobs, $(uptime | sed 's/.*load/load/')"
for ((run = 1; run <= runs; run++)); do
  for checkout in "$root" ${base:+"$base"}; do
    [[ $checkout == "$root" ]] && name=this || name=base
    echo
    echo "$name, run $run:"
    echo "| unit | start s | end s | duration s |"
    echo "|---|---|---|---|"
    chain "$checkout"
  done
done
rm -rf "$target"
