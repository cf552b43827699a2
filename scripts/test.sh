#!/usr/bin/env bash
# Builds vek and runs the whole test suite: the normal build, the sanitizer build (ASan + UBSan)
# and a short bounded run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

jobs=$(nproc)
for preset in default asan; do
    echo "== build: $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "== tests: $preset"
    ctest --preset "$preset" -j "$jobs"
done

echo "== fuzz: short bounded runs"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target vek_fuzz_all
shopt -s nullglob
for target in build/fuzz/fuzz/fuzz_*; do
    name=$(basename "$target")
    corpus=fuzz/corpus/${name#fuzz_}
    work=$(mktemp -d)
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
    echo "-- $name"
    "$target" -max_total_time="${VEK_FUZZ_SECONDS:-20}" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "$work" 2>&1 | tail -n 3
    rm -rf "$work"
done
echo "== all tests passed"
