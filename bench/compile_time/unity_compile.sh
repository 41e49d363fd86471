#!/usr/bin/env bash
# Compiles the engine's units of a manifest (manifest.sh) one after the
# other with their recorded commands, writing the objects to /dev/null (the build's own objects stay as they are): the
# C++ work of that build, without cargo (by hand, not CI). Meant as one side
# of an A/B timing:
#
#   a=$(bench/compile_time/manifest.sh . /tmp/a 1)
#   b=$(bench/compile_time/manifest.sh /path/to/base /tmp/b 1)
#   farm-bench -n 5 --vs "bench/compile_time/unity_compile.sh $b" -- \
#     bench/compile_time/unity_compile.sh "$a"
#
# usage: bench/compile_time/unity_compile.sh MANIFEST
set -euo pipefail
manifest=$1
while read -r _ _ command; do
  # The words are as the build script passed them (paths without spaces);
  # the last is the object.
  # shellcheck disable=SC2086
  ${command% *} /dev/null
done < <(awk '$1 == "command"' "$manifest")
