#!/usr/bin/env bash
# Builds quarm_derive of a checkout into TARGET_DIR and prints the engine
# objects its build script made (its unity units, at their optimisation
# levels), one per line: the engine exactly as a user's build compiles it,
# for benchmarks that link it into their own programs (by hand, not CI).
#
# usage: bench/compile_time/engine_objects.sh ROOT TARGET_DIR
set -euo pipefail
manifest=$("$(dirname "$0")/manifest.sh" "$1" "$2")
awk -v dir="$(dirname "$manifest")" '$1 == "unit" { print dir "/" $2 ".o" }' "$manifest"
