#!/usr/bin/env bash
# Clean build time as a user meets it (by hand, not CI): the crates are
# packaged as `cargo publish` would upload them, unpacked into a directory
# source that stands in for the registry, and a user's crate depending on
# them is built from an empty target directory. A crate from the registry
# is compiled with the profile defaults of the user's build (no
# incremental caches, the build script and the macro crate for the host
# without debug info), whatever the workspace's Cargo.toml says; this is
# the build that the workspace's profile sections mirror. With BASE, the
# two checkouts take turns, as in clean_build.sh, and each pair gives a
# ratio. With TIMINGS=1, every build also prints its units
# (`cargo build --timings`): build script compile, its run, the macro crate.
#
# usage: bench/compile_time/user_build.sh [JOBS=2] [RUNS=3] [BASE] [DEPENDENCIES]
#   DEPENDENCIES  the user's dependencies, default "quarm_derive"; "quarm
#                 quarm_json" is what a JSON user's first build pays
# Pin it with taskset to measure a small machine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${QUARM_ROOT:-$(cd "$here/../.." && pwd)}
jobs=${1:-2}
runs=${2:-3}
base=${3:-}
dependencies=${4:-quarm_derive}
work=$(mktemp -d "${TMPDIR:-/tmp}/quarm-user-build.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Packages checkout $1's published crates into $work/$2/vendor and writes a
# user's crate depending on DEPENDENCIES into $work/$2/user.
prepare() {
  local checkout=$1 dir=$work/$2 crate name
  mkdir -p "$dir/vendor" "$dir/user/src" "$dir/user/.cargo"
  (cd "$checkout" && cargo package --workspace --exclude quarm_tests --no-verify \
    --allow-dirty --offline --quiet --target-dir "$dir/package")
  for crate in "$dir"/package/package/*.crate; do
    name=$(basename "$crate" .crate)
    tar -xzf "$crate" -C "$dir/vendor"
    printf '{"files":{},"package":"%s"}\n' "$(sha256sum "$crate" | cut -d ' ' -f 1)" \
      >"$dir/vendor/$name/.cargo-checksum.json"
  done
  {
    printf '[package]\nname = "quarm_user"\nversion = "0.0.0"\nedition = "2021"\n\n'
    printf '[workspace]\n\n[dependencies]\n'
    for name in $dependencies; do printf '%s = "0.1.0"\n' "$name"; done
  } >"$dir/user/Cargo.toml"
  echo 'fn main() {}' >"$dir/user/src/main.rs"
  printf '[source.crates-io]\nreplace-with = "unpacked"\n\n[source.unpacked]\ndirectory = "%s"\n' \
    "$dir/vendor" >"$dir/user/.cargo/config.toml"
  # The lock file once, outside the timed builds.
  (cd "$dir/user" && cargo generate-lockfile --offline --quiet)
}

# One clean build of the user's crate in $work/$1 (with --timings if $2 is
# set); prints "wall cpu", or the build's errors and stops.
clean_build() {
  local dir=$work/$1 wall user sys
  rm -rf "$dir/target"
  # In the crate's directory: cargo finds the source replacement there.
  if ! (cd "$dir/user" && /usr/bin/time -o "$dir/time" -f '%e %U %S' \
    env CARGO_TARGET_DIR="$dir/target" cargo build --offline --quiet -j "$jobs" \
    ${2:+--timings} >/dev/null 2>"$dir/build.log"); then
    cat "$dir/build.log" >&2
    return 1
  fi
  read -r wall user sys <"$dir/time"
  awk -v w="$wall" -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f %.1f\n", w, u + s }'
}

# The units of the last --timings build in $work/$1.
units() {
  awk -v nested=1 -f "$here/timing_units.awk" "$work/$1/target/cargo-timings/cargo-timing.html" |
    sort -t'|' -k3 -g
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

prepare "$root" this
[[ -n $base ]] && prepare "$base" base
echo "# $(date '+%Y-%m-%d %H:%M'), user crate on: $dependencies, -j $jobs, $(uptime | sed 's/.*load/load/')"
echo "| checkout | run | wall s | CPU s |"
echo "|---|---|---|---|"
this_walls=() base_walls=() ratios=()
for ((run = 1; run <= runs; run++)); do
  timings=
  [[ ${TIMINGS:-0} == 1 ]] && timings=1
  result=$(clean_build this "$timings") || exit 1
  read -r wall cpu <<<"$result"
  echo "| this | $run | $wall | $cpu |"
  [[ -n $timings ]] && units this
  this_walls+=("$wall")
  if [[ -n $base ]]; then
    result=$(clean_build base "$timings") || exit 1
    read -r base_wall base_cpu <<<"$result"
    echo "| base | $run | $base_wall | $base_cpu |"
    [[ -n $timings ]] && units base
    base_walls+=("$base_wall")
    ratios+=("$(awk -v a="$wall" -v b="$base_wall" 'BEGIN { printf "%.3f", a / b }')")
  fi
done
line="this $(printf '%s\n' "${this_walls[@]}" | median) s"
if [[ -n $base ]]; then
  line+=", base $(printf '%s\n' "${base_walls[@]}" | median) s"
  line+=", this/base $(printf '%s\n' "${ratios[@]}" | median)"
fi
printf '\nmedian wall: %s\n' "$line"
