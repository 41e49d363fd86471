#!/usr/bin/env bash
# Runs every test suite of the project: the C++ engine (debug build, then
# under AddressSanitizer and UndefinedBehaviorSanitizer), the Rust workspace,
# lints and formatting. Needs g++ or clang++, cmake, ninja, GoogleTest,
# cargo and rustc (with clippy and rustfmt) and clang-format; no network.
set -euo pipefail
cd "$(dirname "$0")"

jobs=$(nproc 2>/dev/null || echo 4)
export CARGO_NET_OFFLINE=true
# Ninja when the machine has it, else CMake's default generator.
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null 2>&1; then
  export CMAKE_GENERATOR=Ninja
fi

step() { printf '\n==> %s\n' "$*"; }

step "engine: debug build and tests"
cmake --preset dev
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"

step "engine: sanitizer build and tests"
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

step "cargo build"
cargo build --workspace --offline

step "cargo test"
cargo test --workspace --offline

step "cargo clippy"
cargo clippy --workspace --all-targets --offline -- -D warnings

step "cargo fmt"
cargo fmt --all --check

step "clang-format"
find quarm_derive/engine \( -name '*.cpp' -o -name '*.h' \) -not -path '*/testdata/*' -print0 |
  xargs -0 clang-format --dry-run -Werror

step "all tests passed"
