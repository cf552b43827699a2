#!/usr/bin/env bash
# Fault and soak campaign (not part of scripts/test.sh, whose fuzz runs stay short): every fuzz
# target runs for MINUTES (default 10) at the same time, each in a folder of its own from a copy of
# its corpus; then the I/O fault loop (vekpannes) makes the N-th file operation of a whole kernel
# session fail, once and for good, for every N until a run is untouched. Both are built with the
# fuzz preset (clang, ASan and UBSan). Prints one table; exit status 0 when no target found a
# fault and every faulted run survived. What a target found (crash-*, leak-*, timeout-*, oom-*)
# and its log are kept in build/fuzz/campagne/NAME/.
#
# Usage: scripts/campaign.sh [MINUTES]     (VEK_JOBS: build jobs, default 6)
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}
case $minutes in '' | *[!0-9]*) echo "usage: $0 [MINUTES]" >&2; exit 2 ;; esac

cmake --preset fuzz >/dev/null
build_log=$(mktemp)
cmake --build --preset fuzz -j "${VEK_JOBS:-6}" >"$build_log" 2>&1 || {
    tail -n 40 "$build_log"
    echo "campaign: the fuzz build failed" >&2
    exit 2
}
rm -f "$build_log"

root=$(pwd)
results=$root/build/fuzz/campagne
rm -rf "$results"
mkdir -p "$results"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shopt -s nullglob
targets=(build/fuzz/fuzz/fuzz_*)
echo "== $((${#targets[@]})) fuzz targets, $minutes minute(s) each, in parallel"
for target in "${targets[@]}"; do
    name=$(basename "$target")
    name=${name#fuzz_}
    mkdir -p "$work/$name/corpus"
    [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name"/. "$work/$name/corpus"/
    (
        cd "$work/$name"
        rc=0
        VEK_AFFICHAGE=headless "$root/$target" -max_total_time=$((minutes * 60)) -timeout=10 \
            -rss_limit_mb=2048 -print_final_stats=1 corpus >fuzz.log 2>&1 || rc=$?
        echo "$rc" >rc
    ) &
done
wait

# One row per target: executions, coverage at start and at the end, faults found.
rows=()
found=0
for target in "${targets[@]}"; do
    name=$(basename "$target")
    name=${name#fuzz_}
    dir=$work/$name
    log=$dir/fuzz.log
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    start=$(sed -n 's/.*INITED cov: \([0-9]*\).*/\1/p' "$log" | head -n 1)
    end=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' "$log" | tail -n 1)
    artefacts=("$dir"/crash-* "$dir"/leak-* "$dir"/timeout-* "$dir"/oom-*)
    faults=${#artefacts[@]}
    if [ "$(cat "$dir/rc")" != 0 ] && [ "$faults" = 0 ]; then faults=1; fi
    if [ "$faults" != 0 ]; then
        found=1
        mkdir -p "$results/$name"
        cp "$log" "${artefacts[@]}" "$results/$name"/ 2>/dev/null || true
    fi
    rows+=("$(printf '%-24s %12s %10s %8s' "fuzz $name" "${execs:-?}" \
        "+$(( ${end:-0} - ${start:-0} ))" "$faults")")
done

echo "== I/O fault loop"
loop=0
"$root/build/fuzz/fuzz/vekpannes" >"$results/pannes.log" 2>&1 || loop=$?
grep '^FAILED' "$results/pannes.log" | head -n 20 || true
while read -r _ kind _ runs _ struck _ survived _ _ fatal _ _ refused _ failed _; do
    rows+=("$(printf '%-24s %12s %10s %8s   struck %s, survived %s (fatal stops %s, INI refused %s)' \
        "I/O faults $kind" "$runs" "-" "$failed" "$struck" "$((survived + fatal))" "$fatal" \
        "$refused")")
done < <(grep '^faults ' "$results/pannes.log")

echo
printf '%-24s %12s %10s %8s\n' "" "executions" "coverage" "faults"
printf '%s\n' "${rows[@]}"
if [ "$found" != 0 ] || [ "$loop" != 0 ]; then
    echo "campaign: faults found; see $results"
    exit 1
fi
echo "campaign: no fault found"
