#!/usr/bin/env bash
# The main job: the derives at work on built-in sample types.
#  1. The quickstart example derives Serialize and Deserialize on a small
#     order service's types, prints them as JSON and parses them back.
#  2. quarm-expand prints the code the derives generate for its built-in
#     sample definitions.
set -euo pipefail
cd "$(dirname "$0")"
export CARGO_NET_OFFLINE=true
# Ninja when the machine has it, else CMake's default generator.
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null 2>&1; then
  export CMAKE_GENERATOR=Ninja
fi

printf '==> quickstart: derived types through JSON\n'
cargo run --quiet --release -p quarm_json --example quickstart

printf '\n==> quarm-expand: what the derives generate for the built-in sample\n'
cmake --preset release >/dev/null
cmake --build --preset release --target quarm-expand -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
build/release/quarm-expand
