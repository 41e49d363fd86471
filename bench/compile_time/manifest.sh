#!/usr/bin/env bash
# Builds quarm_derive of a checkout into TARGET_DIR with JOBS cargo jobs and
# prints the path of the manifest its build script wrote: the engine's units
# with their levels, sources and full compile commands, as the build plan
# (quarm_derive/build/plan.txt) made them for that job count. The other
# scripts here read the units from it instead of working them out again.
#
# usage: bench/compile_time/manifest.sh ROOT TARGET_DIR [JOBS=cargo's default]
set -euo pipefail
root=$1
target=$2
jobs=${3:-}
CARGO_TARGET_DIR="$target" cargo build --offline --quiet -p quarm_derive \
  ${jobs:+-j "$jobs"} --manifest-path "$root/Cargo.toml"
manifests=("$target"/debug/build/quarm_derive-*/out/engine/manifest.txt)
if [[ ${#manifests[@]} -ne 1 || ! -f ${manifests[0]} ]]; then
  echo "expected one engine manifest under $target, found: ${manifests[*]}" >&2
  exit 1
fi
echo "${manifests[0]}"
