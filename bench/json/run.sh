#!/bin/sh
# The side-by-side table of quarm_json against simdjson and RapidJSON on
# canada, citm_catalog and twitter. Run by hand (never part of the tests):
#   bench/json/run.sh [ROUNDS]        (default 3; CPU=N picks the core, default 11)
# Installs the C++ peers from Debian if missing (rapidjson-dev,
# libsimdjson-dev), builds them with -O3 and the Rust side in release,
# then runs both on one pinned core in alternating rounds and prints the
# medians of the rounds and the ratios.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
rounds=${1:-3}
cpu=${CPU:-11}
data="$here/../../quarm_json/tests/data/json-benchmark-data"
out="$here/target/side-by-side"
mkdir -p "$out"

if [ ! -f /usr/include/rapidjson/document.h ] || [ ! -f /usr/include/simdjson.h ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get install -y rapidjson-dev libsimdjson-dev
fi
${CXX:-g++} -std=c++17 -O3 -o "$out/peers" "$here/peers/peers.cpp" -lsimdjson
cargo build --release --quiet --manifest-path "$here/Cargo.toml" --features derive

: >"$out/quarm.txt"
: >"$out/peers.txt"
round=1
while [ "$round" -le "$rounds" ]; do
    echo "round $round of $rounds" >&2
    taskset -c "$cpu" "$here/target/release/quarm_json_bench" --table >>"$out/quarm.txt"
    taskset -c "$cpu" "$out/peers" "$data" 700 >>"$out/peers.txt"
    round=$((round + 1))
done
python3 "$here/table.py" "$out/quarm.txt" "$out/peers.txt"
