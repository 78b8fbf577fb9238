#!/usr/bin/env bash
# Heavy pages that draw within the page's limit, checked against a copy of themselves
# (a copy is another file version: its page has its own verdict), on every render thread
# and on one: whether the pair is drawn, and the processor time and wall time of the
# whole bench_compare process. Each page is wanted at once by several runs (the viewer's
# picture, the check's pair, the content rectangles, the other document's lane); they go
# one at a time, each on its own clock, so a page one run draws within its limit is drawn
# however many want it, and a page that takes its limit costs it about once a version.
#   cheap-colour       150,000,000 colour sets (the library alone: about 10 s)
#   forms-repeated-1m  one small form drawn 1,000,000 times
#   layers-membership  20,000 layers in one membership dictionary used by 200 blocks
# Beside each, mutool draw of the page at 72 ppi: the library alone (ended after
# QV_MUTOOL_SECONDS, 120 by default: it reads the membership page for many minutes).
# Usage: page_runs.sh [build-dir] [kinds...]   (QV_RUNS=N repeats each run N times)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
shift || true
case "$build" in /*) bin="$build/bin" ;; *) bin="$top/$build/bin" ;; esac
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(cheap-colour forms-repeated-1m layers-membership)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# user+system seconds, wall seconds and exit status of one command; its output in $work/out
measure() {
    local status=0
    /usr/bin/time -f "%U %S %e" -o "$work/t" "$@" >"$work/out" 2>&1 || status=$?
    read -r u s e <"$work/t"
    awk -v u="$u" -v s="$s" -v e="$e" -v st="$status" 'BEGIN { printf "%.1f s CPU, %.1f s wall, exit %d", u + s, e, st }'
}

outcome() {
    if grep -q 'could not be rendered or compared' "$work/out"; then
        grep -o 'page [0-9]* .*' "$work/out" | head -1 | cut -c1-110
    elif grep -q ' page pairs in ' "$work/out"; then
        sed -n 's/^\([0-9]* page pairs\) in .*/\1 compared/p' "$work/out" | head -1
    else
        tail -1 "$work/out" | cut -c1-110
    fi
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors"
for kind in "${kinds[@]}"; do
    python3 "$top/benchmarks/make_hostile_shapes.py" "$kind" "$work/$kind.pdf"
    cp "$work/$kind.pdf" "$work/$kind-copy.pdf"
    echo "== $kind"
    for run in $(seq 1 "${QV_RUNS:-1}"); do
        echo "  mutool draw -r 72: $(measure timeout "${QV_MUTOOL_SECONDS:-120}" mutool draw -q -r 72 -o /dev/null "$work/$kind.pdf")"
        for threads in all 1; do
            extra=()
            [ "$threads" = all ] || extra=(--threads "$threads")
            line=$(QT_QPA_PLATFORM=offscreen measure "$bin/bench_compare" "$work/$kind.pdf" "$work/$kind-copy.pdf" \
                --ppi 72 "${extra[@]}")
            echo "  bench_compare, $threads threads: $line: $(outcome)"
        done
    done
done
