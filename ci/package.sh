#!/usr/bin/env bash
# Packages every published crate of the workspace as `cargo publish` would,
# with verification (each package builds on its own from its .crate), checks
# that each package carries both licence texts and its README, then builds
# and runs a consumer crate against the unpacked packages: a directory
# source stands in for the registry, so nothing resolves into this checkout.
# The consumer's program is the example at the top of README.md.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${CARGO_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The workspace's members, split by `publish = false`.
published=()
excluded=()
while read -r manifest; do
  name=$(sed -n 's/^name = "\(.*\)"$/\1/p' "$manifest" | head -n 1)
  if grep -q '^publish = false' "$manifest"; then
    excluded+=(--exclude "$name")
  else
    published+=("$name")
  fi
done < <(cargo metadata --no-deps --offline --format-version 1 |
  grep -o '"manifest_path":"[^"]*"' | cut -d '"' -f 4)
[ "${#published[@]}" -gt 0 ] || { echo "no published crate found" >&2; exit 1; }
echo "published crates: ${published[*]}"

# --allow-dirty: a developer's uncommitted edits are packaged as they are.
cargo package --workspace ${excluded[@]+"${excluded[@]}"} --allow-dirty --offline -j "$jobs" --target-dir "$work/target"

# Unpack into a directory source, as a registry mirror would hold them.
mkdir -p "$work/vendor"
for name in "${published[@]}"; do
  version=$(cargo pkgid --offline -p "$name" | sed 's/.*[#@]//')
  crate="$work/target/package/$name-$version.crate"
  contents=$(tar -tzf "$crate")
  for file in LICENSE-MIT LICENSE-APACHE README.md; do
    grep -qx "$name-$version/$file" <<<"$contents" ||
      { echo "$name-$version.crate lacks $file" >&2; exit 1; }
  done
  if [ "$name" = quarm_derive ]; then
    # The package carries exactly the C++ files the build plan ships.
    shipped=$(quarm_derive/build/shipped_files.sh quarm_derive/engine)
    packaged=$(sed -n "s|^$name-$version/engine/||p" <<<"$contents" | grep -E '\.(cpp|h)$' | LC_ALL=C sort)
    if [ "$shipped" != "$packaged" ]; then
      echo "$name-$version.crate: its engine C++ files differ from the build plan's:" >&2
      diff <(echo "$shipped") <(echo "$packaged") >&2 || true
      exit 1
    fi
  fi
  tar -xzf "$crate" -C "$work/vendor"
  checksum=$(sha256sum "$crate" | cut -d ' ' -f 1)
  printf '{"files":{},"package":"%s"}\n' "$checksum" >"$work/vendor/$name-$version/.cargo-checksum.json"
done

consumer="$work/consumer"
cp -r "$root/ci/consumer" "$consumer"
mkdir -p "$consumer/src" "$consumer/.cargo"
awk '/^```rust$/ { inside = 1; next } inside && /^```$/ { exit } inside' "$root/README.md" >"$consumer/src/main.rs"
grep -q 'fn main' "$consumer/src/main.rs" || { echo "README.md: no example program found" >&2; exit 1; }
cat >"$consumer/.cargo/config.toml" <<CONFIG
[source.crates-io]
replace-with = "unpacked"

[source.unpacked]
directory = "$work/vendor"
CONFIG

(cd "$consumer" && cargo run --offline -j "$jobs" && cargo test --offline -j "$jobs")
echo "consumer built and ran against the packages"
