#!/usr/bin/env bash
# Prints the engine files the build plan (plan.txt, next to this script)
# ships, relative to ENGINE_DIR and sorted: every .cpp and .h outside the
# plan's skipped top-level folders and not ending in a skipped suffix. For
# scripts that check a file list against the plan; the build itself reads
# the plan in plan.rs.
#
# usage: shipped_files.sh ENGINE_DIR
set -euo pipefail
plan=$(dirname "$0")/plan.txt
engine=${1:?usage: shipped_files.sh ENGINE_DIR}
skip_dirs=$(awk '$1 == "skip-dir" { print $2 }' "$plan")
skip_suffixes=$(awk '$1 == "skip-suffix" { print $2 }' "$plan")
(cd "$engine" && find . -type f \( -name '*.cpp' -o -name '*.h' \) | sed 's|^\./||') |
  while read -r file; do
    top=${file%%/*}
    if [[ $file == */* ]] && grep -qxF "$top" <<<"$skip_dirs"; then continue; fi
    skip=0
    while read -r suffix; do
      [[ -n $suffix && $file == *"$suffix" ]] && skip=1
    done <<<"$skip_suffixes"
    [[ $skip == 0 ]] && echo "$file"
  done | LC_ALL=C sort
