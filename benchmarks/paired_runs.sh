#!/usr/bin/env bash
# Two builds' bench_compare on the same arguments, in pairs run one after the other
# (the order swapped each pair), so that both meet the same load of a shared machine.
# Prints each run (the process's processor time by perf stat's task clock, its wall,
# the check's own wall from "page pairs in ... s" and its processor time from
# "process ... + ...", the peak resident memory and the load average),
# then the medians of the per-pair ratios new over old and each build's medians.
# Usage: paired_runs.sh OLD-BUILD NEW-BUILD PAIRS -- bench_compare-arguments...
#   e.g. paired_runs.sh build-old build 7 -- a.pdf c.pdf --ppi 150
# The build directories are relative to the project's top or absolute.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 4 ] && [ "$4" = "--" ] || { echo "usage: paired_runs.sh OLD-BUILD NEW-BUILD PAIRS -- ARGS..." >&2; exit 2; }
# shellcheck shell=bash disable=SC2034
bins=()
for b in "$1" "$2"; do
  case "$b" in /*) bins+=("$b/bin") ;; *) bins+=("$top/$b/bin") ;; esac
done
pairs=$3
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# One run of build $1 (0 old, 1 new): appends "cpu wall check peak" to $work/runs.$1.
one() {
  local which=$1
  perf stat -x, -e task-clock -o "$work/cpu" -- /usr/bin/time -f "%e %M" -o "$work/t" \
    "${bins[$which]}/bench_compare" "${args[@]}" >"$work/out" 2>/dev/null ||
    { echo "failed: ${bins[$which]}/bench_compare ${args[*]}" >&2; tail -3 "$work/out" >&2; exit 1; }
  local check checkCpu cpu wall peak load
  check=$(sed -n 's/.* page pairs in \([0-9.]*\) s:.*/\1/p' "$work/out")
  checkCpu=$(sed -n 's/.*; process [0-9.]* + \([0-9.]*\)$/\1/p' "$work/out")
  cpu=$(awk -F, '/task-clock/ { print $1 / 1000 }' "$work/cpu")
  read -r wall peak < <(tail -1 "$work/t")
  load=$(cut -d' ' -f1 /proc/loadavg)
  awk -v u="$cpu" -v w="$wall" -v c="${check:-0}" -v k="${checkCpu:-0}" -v m="$peak" \
    'BEGIN { printf "%.3f %.3f %.3f %.3f %.1f\n", u, w, c, k, m / 1024 }' >>"$work/runs.$which"
  echo "$(basename "$(dirname "${bins[$which]}")"): $(tail -1 "$work/runs.$which") (CPU s, wall s, check s, check CPU s, peak MiB), load $load"
}
args=("$@")
for p in $(seq 1 "$pairs"); do
  if [ $((p % 2)) = 1 ]; then one 0; one 1; else one 1; one 0; fi
done
python3 - "$work/runs.0" "$work/runs.1" <<'PY'
import statistics, sys
old, new = ([list(map(float, l.split())) for l in open(f)] for f in sys.argv[1:3])
names = ["processor time", "process wall", "check wall", "check's processor time", "peak"]
for i, name in enumerate(names):
    ratios = [n[i] / o[i] for o, n in zip(old, new) if o[i] > 0]
    if not ratios:
        continue
    print(f"{name}: median ratio new/old {statistics.median(ratios):.3f} over {len(ratios)} pairs "
          f"(range {min(ratios):.3f}-{max(ratios):.3f}); medians old {statistics.median(o[i] for o in old):.3f}, "
          f"new {statistics.median(n[i] for n in new):.3f}")
PY
