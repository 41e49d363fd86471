#!/usr/bin/env bash
# Builds quarm_derive of a checkout into TARGET_DIR and prints the engine
# objects its build script made (its unity units, at their optimisation
# levels), one per line: the engine exactly as a user's build compiles it,
# for benchmarks that link it into their own programs (by hand, not CI).
#
# usage: bench/compile_time/engine_objects.sh ROOT TARGET_DIR
set -euo pipefail
root=$1
target=$2
CARGO_TARGET_DIR="$target" cargo build --offline --quiet -p quarm_derive \
  --manifest-path "$root/Cargo.toml"
ls "$target"/debug/build/quarm_derive-*/out/engine/unity_*.o
