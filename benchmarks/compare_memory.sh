#!/usr/bin/env bash
# The all-pages check's peak memory, processor time and wall time on a long manual:
# a 311-page book of 51 embedded font programs with screenshots and photographs
# (make_manual.py; its default weight is that of a real 311-page manual) and a copy
# with words changed on every page, checked by bench_compare at 150 ppi on 4, 8 and
# 15 render threads (QV_THREADS="4 8 15"), each QV_RUNS times (default 3). The
# target: a peak within 300 MB on every thread count.
# Given a second build directory, its bench_compare runs in turn with the first's, so
# that both meet the same load of a shared machine (say how loaded it was: the load
# average is printed with each run).
# QV_PICTURES="0.4 0.05" makes a picture-heavy book instead (screenshots and
# photographs on those shares of the pages).
# Usage: compare_memory.sh [build-dir [other-build-dir]] [ppi]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=benchmarks/build_bins.sh
. "$top/benchmarks/build_bins.sh"
ppi=${3:-150}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2086
python3 "$top/benchmarks/make_manual.py" "$work/a.pdf" 311 ${QV_PICTURES:-}
mutool run "$top/benchmarks/change_words.js" "$work/a.pdf" "$work/b.pdf" $(seq 1 311)

for threads in ${QV_THREADS:-4 8 15}; do
  for run in $(seq 1 "${QV_RUNS:-3}"); do
    for bin in "${bins[@]}"; do
      /usr/bin/time -f "%U %S %M" -o "$work/t" "$bin/bench_compare" "$work/a.pdf" "$work/b.pdf" --ppi "$ppi" \
        --threads "$threads" >"$work/out" 2>/dev/null || true
      wall=$(sed -n 's/.* page pairs in \([0-9.]*\) s:.*/\1/p' "$work/out")
      errors=$(grep -c ': error$' "$work/out" || true)
      read -r user sys rss <"$work/t"
      awk -v b="$bin" -v t="$threads" -v w="$wall" -v u="$user" -v s="$sys" -v m="$rss" -v e="$errors" \
          -v l="$(cut -d' ' -f1 /proc/loadavg)" 'BEGIN {
        printf "%s, %d threads: peak %.0f MB, %.2f s CPU, %s s wall, %d pairs not compared, load %s\n",
               b, t, m / 1024, u + s, w, e, l }'
    done
  done
done
