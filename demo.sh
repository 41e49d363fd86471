#!/usr/bin/env bash
# The main job: the derives at work on built-in sample types.
#  1. The quickstart example derives Serialize and Deserialize on a small
#     order service's types, prints them as JSON and parses them back.
#  2. quarm-expand prints the code the derives generate for the first
#     definition of its built-in sample, and how to see the rest.
# Builds show their normal progress; the first run compiles the C++ engine
# twice (for the derive and for the command-line tool).
set -euo pipefail
cd "$(dirname "$0")"
export CARGO_NET_OFFLINE=true
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
# Ninja when the machine has it, else CMake's default generator.
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null 2>&1; then
  export CMAKE_GENERATOR=Ninja
fi

printf '==> quickstart: derived types through JSON\n'
cargo run --release -p quarm_json --example quickstart

printf '\n==> building quarm-expand, the command-line expander\n'
cmake --preset release
cmake --build --preset release --target quarm-expand -j "$jobs"

expansion=$(build/release/quarm-expand)
# Each expansion starts with a `// #[derive(...)] on NAME` line.
count=$(grep -c '^// #\[derive(' <<<"$expansion")
printf '\n==> quarm-expand: what #[derive(Serialize)] generates for the sample'"'"'s first type\n'
awk '/^\/\/ #\[derive\(/ { seen++ } seen == 1' <<<"$expansion"
printf '\n==> %d more expansions of the built-in sample (%d lines in all):\n' \
  "$((count - 1))" "$(wc -l <<<"$expansion")"
grep '^// #\[derive(' <<<"$expansion" | tail -n +2 | sed 's|^// |    |'
printf 'See them all with:  build/release/quarm-expand | less\n'
printf 'Expand your own file:  build/release/quarm-expand FILE.rs\n'
