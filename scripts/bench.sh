#!/usr/bin/env bash
# Builds the Release (-O3) preset, runs every benchmark with repetitions and prints one table: each
# measure, its baseline taken in the same run, the ratio (median of the repetitions and their
# range) and its target; then every other benchmark. Not part of the test command.
#   scripts/bench.sh                      5 repetitions
#   VEK_BENCH_REPETITIONS=9 scripts/bench.sh
# The window cases (key latency, idle poll) run under xvfb-run when it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
reps=${VEK_BENCH_REPETITIONS:-5}
cmake --preset release >/dev/null
cmake --build --preset release -j "${VEK_BENCH_JOBS:-6}"
build=build/release
resultats=$(mktemp -d)
trap 'rm -rf "$resultats"' EXIT
export VEK_DONNEES="$PWD/$build/vek3" VEK_AFFICHAGE=headless

for programme in "$build"/bench/bench_*; do
    nom=$(basename "$programme")
    options=(--benchmark_repetitions="$reps" --benchmark_format=json
             --benchmark_out="$resultats/$nom.json" --benchmark_out_format=json)
    echo "== $nom" >&2
    if grep -q "needs the SDL backend" "$programme" && command -v xvfb-run >/dev/null; then
        xvfb-run -a -s "-screen 0 1600x1200x24" env VEK_AFFICHAGE=sdl "$programme" "${options[@]}" \
            >/dev/null 2>&1 || echo "   (failed under xvfb-run)" >&2
    else
        "$programme" "${options[@]}" >/dev/null 2>&1 || echo "   (failed)" >&2
    fi
done
python3 scripts/bench_table.py "$resultats" "$build" "$reps"
