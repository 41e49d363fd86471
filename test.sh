#!/usr/bin/env bash
# Runs every test suite of the project: the C++ engine (debug build, then
# under AddressSanitizer and UndefinedBehaviorSanitizer), the Rust workspace,
# lints, formatting and docs, the published crates as packages with a
# consumer crate built from them, and a `no_std` consumer. Needs g++ or
# clang++, cmake, GoogleTest, cargo and rustc (with clippy and rustfmt),
# clang-format, tar and sha256sum; ninja when present; no network, and
# nothing outside this checkout.
set -euo pipefail
cd "$(dirname "$0")"

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 4)}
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

step "cargo test: quarm_json's optional features"
cargo test -p quarm_json --offline --features raw_value
cargo test -p quarm_json --offline --features "raw_value preserve_order unbounded_depth"

step "cargo clippy (library items checked against the rust-version)"
cargo clippy --workspace --all-targets --offline -- -D warnings -D clippy::incompatible_msrv
cargo clippy -p quarm_json --all-targets --offline --features "raw_value preserve_order unbounded_depth" -- -D warnings

step "cargo fmt"
cargo fmt --all --check

step "cargo doc"
RUSTDOCFLAGS="-D warnings -D rustdoc::broken_intra_doc_links" \
  cargo doc --workspace --no-deps --offline

step "features: JSON and the test harness build without the derive"
for crate in quarm_json quarm_test; do
  tree=$(cargo tree -p "$crate" -e normal,build --offline)
  if grep -q quarm_derive <<<"$tree"; then
    printf '%s depends on the derive:\n%s\n' "$crate" "$tree" >&2
    exit 1
  fi
done

step "no_std consumer"
# The workspace's target directory: the derive built above is reused.
# --locked: its committed lock file must be current (else the build would
# rewrite it and leave the checkout modified).
cargo build --offline --locked --manifest-path ci/no_std_consumer/Cargo.toml --target-dir target

step "packages and a consumer crate built from them"
ci/package.sh

step "clang-format"
find quarm_derive/engine \( -name '*.cpp' -o -name '*.h' \) -not -path '*/testdata/*' -print0 |
  xargs -0 clang-format --dry-run -Werror

step "all tests passed"
