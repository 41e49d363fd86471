#!/usr/bin/env bash
# Bridge cost benchmarks (by hand, not CI). Generates a crate with N derived
# structs, builds it against the bench harness (harness/: quarm_derive's
# derives, timing themselves), and
# reports per-derive and per-token costs of the input walk, the engine call
# and the output rebuilding for each output strategy, plus whole-crate build
# times against a no-op derive and against no derive at all.
#
# usage: bench/bridge/run.sh [DERIVES] [OUTPUT_TOKENS]
#   DERIVES        number of derived structs (default 1000)
#   OUTPUT_TOKENS  size of the synthetic output per derive (default 20000)
set -euo pipefail
# QUARM_ROOT: the checkout to measure (default: this one).
root=${QUARM_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
derives=${1:-1000}
output_tokens=${2:-20000}
work=${TMPDIR:-/tmp}/quarm-bridge-bench
# The target directory is kept between runs: only the engine build is slow.
rm -rf "$work/src" "$work/times" && mkdir -p "$work/src"

cat >"$work/Cargo.toml" <<TOML
[package]
name = "bridge_bench"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
quarm = { path = "$root/quarm" }
quarm_bridge_bench = { path = "$root/bench/bridge/harness" }

[workspace]
TOML

# One struct: about 90 input tokens (attributes, generics, ten fields).
generate() {
  local n=$1 with_derive=$2
  for ((i = 0; i < n; i++)); do
    local helper=""
    if [[ $with_derive == yes ]]; then
      echo "#[derive(quarm_bridge_bench::Serialize)]"
      helper="#[quarm(skip)]"
    fi
    cat <<RS
/// Record number $i.
pub struct Record$i<'a, T: Clone> where T: Default {
    pub id: u64, pub name: &'a str, pub tags: Vec<Option<u32>>, pub value: T,
    pub a: [u8; 4], pub b: (i32, f64), pub c: Option<Box<T>>, pub d: bool,
    $helper pub e: char, pub f: &'a [u16],
}
RS
  done
}

build() { # env assignments...
  touch "$work/src/lib.rs"
  local start end
  start=$(date +%s%N)
  env "$@" cargo build --offline --quiet --manifest-path "$work/Cargo.toml" 2>"$work/stderr" || { cat "$work/stderr" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

# Mean per derive over a times file: input tokens, output tokens, walk,
# engine and rebuild in microseconds, and ns per token for walk and rebuild.
summarize() {
  awk '{ n++; it += $1; ot += $2; w += $3; e += $4; b += $5 }
       END { printf "%5.0f in %6.0f out | walk %7.1f us (%5.0f ns/token) | engine %7.1f us | rebuild %8.1f us (%5.0f ns/token)\n",
             it / n, ot / n, w / n / 1000, w / it, e / n / 1000, b / n / 1000, b / ot }' "$1"
}

generate "$derives" yes >"$work/src/lib.rs"
cargo build --offline --quiet --manifest-path "$work/Cargo.toml"  # dependencies

echo "== $derives derives, engine output"
for strategy in hybrid tokens; do
  rm -f "$work/times"
  build QUARM_BRIDGE_TIMES="$work/times" QUARM_BRIDGE_STRATEGY=$strategy >/dev/null
  printf '%-7s ' "$strategy"
  summarize "$work/times"
done

echo "== 50 derives, synthetic output of $output_tokens tokens (1 in 20 spanned)"
generate 50 yes >"$work/src/lib.rs"
for strategy in hybrid tokens text; do
  rm -f "$work/times"
  build QUARM_BRIDGE_TIMES="$work/times" QUARM_BRIDGE_STRATEGY=$strategy \
    QUARM_BRIDGE_OUTPUT_TOKENS="$output_tokens" >/dev/null
  printf '%-7s ' "$strategy"
  summarize "$work/times"
done

echo "== whole crate build of $derives structs (ms, best of 3)"
best() {
  local best=""
  for _ in 1 2 3; do
    local t
    t=$(build "$@")
    if [[ -z $best || $t -lt $best ]]; then best=$t; fi
  done
  echo "$best"
}
generate "$derives" no >"$work/src/lib.rs"
without=$(best QUARM_BRIDGE_UNUSED=1)
generate "$derives" yes >"$work/src/lib.rs"
noop=$(best QUARM_BRIDGE_NOOP=1)
full=$(best QUARM_BRIDGE_STRATEGY=hybrid)
echo "no derive $without ms | no-op derive $noop ms | derive $full ms"
awk -v n="$derives" -v a="$without" -v b="$noop" -v c="$full" 'BEGIN {
  printf "per derive: no-op floor %.1f us, full derive %.1f us\n", (b - a) * 1000 / n, (c - a) * 1000 / n }'
