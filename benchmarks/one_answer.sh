#!/usr/bin/env bash
# One file, one answer: each hostile kind (make_hostile_shapes.py) checked ten times
# against a plain page, alternately on one render thread and on four, with and without
# --render-all, and its page results (error, reason, changed pixels) compared between
# the runs. Prints, per kind, how many different answers the ten runs gave (1 is the
# promise), the answer, and the slowest run's wall time.
# Usage: one_answer.sh [build-dir] [kinds...]   (QV_RUNS=N for other than ten runs;
#        QV_PAGE_SECONDS=S sets bench_compare's --page-seconds, for the slow kinds)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
shift || true
case "$build" in /*) bin="$build/bin" ;; *) bin="$top/$build/bin" ;; esac
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(cmap-chain cmap-ring pages-deep forms-deep groups-nested annot-ring
                                 layers-long-names-2k cff-glyph-20k)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
python3 "$top/benchmarks/make_hostile_shapes.py" jpx-small "$work/plain.pdf"
extra=()
[ -z "${QV_PAGE_SECONDS:-}" ] || extra=(--page-seconds "$QV_PAGE_SECONDS")

echo "load: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors"
for kind in "${kinds[@]}"; do
    python3 "$top/benchmarks/make_hostile_shapes.py" "$kind" "$work/$kind.pdf"
    : >"$work/answers"
    slowest=0
    for run in $(seq 1 "${QV_RUNS:-10}"); do
        args=(--json --threads $((run % 2 ? 1 : 4)) "${extra[@]}")
        ((run % 4 < 2)) && args+=(--render-all)
        start=$(date +%s.%N)
        "$bin/bench_compare" "$work/$kind.pdf" "$work/plain.pdf" "${args[@]}" >"$work/out" 2>"$work/err" || true
        wall=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
        slowest=$(awk -v a="$slowest" -v b="$wall" 'BEGIN { print (b > a ? b : a) }')
        # The page results alone: the timings differ from run to run.
        python3 - "$work/out" "$work/err" >>"$work/answers" <<'EOF'
import json, sys
try:
    pages = json.load(open(sys.argv[1]))["pages"]
    print(json.dumps([[p["page"], p["error"], p.get("reason", ""), p["changedPixels"]] for p in pages]))
except Exception:
    lines = [l for l in open(sys.argv[2]).read().splitlines() if l.strip() and "QStandardPaths" not in l]
    print("no JSON: " + (lines[-1] if lines else "no output"))
EOF
    done
    count=$(sort -u "$work/answers" | wc -l)
    echo "== $kind: $count answer(s) in ${QV_RUNS:-10} runs, slowest ${slowest} s"
    sort -u "$work/answers" | cut -c1-200 | sed 's/^/   /'
done
