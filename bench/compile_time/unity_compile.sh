#!/usr/bin/env bash
# Compiles the engine of a checkout as build.rs does at -j 1: every shipped
# source in one unity file, at -O1 with the g++ tuning flags of
# quarm_derive/build/compiler.rs (by hand, not CI). Meant as one side of an
# A/B timing:
#
#   farm-bench -n 5 --vs 'bench/compile_time/unity_compile.sh /path/to/base' \
#     -- bench/compile_time/unity_compile.sh .
#
# usage: bench/compile_time/unity_compile.sh [ROOT=this checkout] [OBJECT=/dev/null]
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
object=${2:-/dev/null}
engine=$root/quarm_derive/engine
flags=$(sed -n '/^const GCC_TUNING_FLAGS/,/^];/p' "$root/quarm_derive/build/compiler.rs" |
  grep -o '"[^"]*"' | tr -d '"' | tr '\n' ' ')
unity=$(mktemp --suffix=.cpp)
trap 'rm -f "$unity"' EXIT
find "$engine" -name '*.cpp' ! -name '*_test.cpp' \
  ! -path "$engine/tools/*" ! -path "$engine/bench/*" \
  ! -path "$engine/fuzz/*" ! -path "$engine/testing/*" | sort |
  sed 's/.*/#include "&"/' >"$unity"
# shellcheck disable=SC2086
"${CXX:-c++}" -O1 $flags -std=c++20 -fPIC -fno-lto -I "$engine" -c "$unity" -o "$object"
