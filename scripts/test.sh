#!/usr/bin/env bash
# Builds vek and runs the whole test suite: the normal build, the sanitizer build (ASan + UBSan)
# and a short bounded run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# The browser test's npm packages, at the versions of its lock file.
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

jobs=$(nproc)
passed=0
for preset in default asan; do
    echo "== build: $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "== tests: $preset"
    log=$(mktemp)
    ctest --preset "$preset" -j "$jobs" | tee "$log"
    total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
    passed=$((passed + ${total:-0}))
    rm -f "$log"
done

echo "== fuzz: short bounded runs"
cmake --preset fuzz >/dev/null
# The preset's whole build (the kernel file, drivers and tools included), not only the targets.
cmake --build --preset fuzz -j "$jobs"
shopt -s nullglob
root=$(pwd)
for target in build/fuzz/fuzz/fuzz_*; do
    name=$(basename "$target")
    corpus=fuzz/corpus/${name#fuzz_}
    work=$(mktemp -d)
    mkdir "$work/corpus"
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work/corpus"/
    echo "-- $name"
    # Runs in its own folder: the kernel may write its log there.
    (cd "$work" && VEK_AFFICHAGE=headless "$root/$target" -max_total_time="${VEK_FUZZ_SECONDS:-20}" \
        -timeout=10 -rss_limit_mb=2048 corpus >fuzz.log 2>&1) || {
        tail -n 40 "$work/fuzz.log"
        echo "fuzz target $name failed"
        exit 1
    }
    grep -E "^Done|^#[0-9]+.*DONE" "$work/fuzz.log" | tail -n 1
    rm -rf "$work"
done
echo "== all tests passed"
echo "tests: $passed passed, 0 failed"
