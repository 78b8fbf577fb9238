#!/usr/bin/env bash
# What Export All Page Results costs on a long manual whose copy differs on a few pages
# only, so that most pairs' two pictures are alike: the 311-page book of make_manual.py
# and a copy with words changed on three pages (QV_CHANGED_PAGES="5 100 250"), checked
# by bench_compare with --render-all (the check drawing every pair) and with
# --report (every item chosen, the quadrant layout unless QV_LAYOUT says otherwise), at
# each resolution given, QV_RUNS times (default 3). Prints per run the walls of both,
# the report's over the check's (target <= 4 at 72 ppi), the report's size and the
# report run's peak memory.
# Given a second build directory, its bench_compare runs in turn with the first's, so
# that both meet the same load of a shared machine (the load average is printed).
# Usage: export_manual.sh [build-dir [other-build-dir]] [ppi...]   (default: 72)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# The build directories are the arguments before the first resolution (a number).
dirs=()
while [ $# -gt 0 ] && [ ${#dirs[@]} -lt 2 ] && ! [[ $1 =~ ^[0-9]+$ ]]; do dirs+=("$1"); shift; done
# shellcheck source=benchmarks/build_bins.sh
. "$top/benchmarks/build_bins.sh" "${dirs[@]}"
resolutions=${*:-72}
layout=${QV_LAYOUT:-quadrant}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$top/benchmarks/make_manual.py" "$work/a.pdf" 311
# shellcheck disable=SC2086
mutool run "$top/benchmarks/change_words.js" "$work/a.pdf" "$work/b.pdf" ${QV_CHANGED_PAGES:-5 100 250}

wall() { sed -n 's/.* page pairs in \([0-9.]*\) s:.*/\1/p' "$work/out"; }

for ppi in $resolutions; do
  for run in $(seq 1 "${QV_RUNS:-3}"); do
    for bin in "${bins[@]}"; do
      QT_QPA_PLATFORM=offscreen "$bin/bench_compare" "$work/a.pdf" "$work/b.pdf" --ppi "$ppi" --render-all \
        >"$work/out" 2>/dev/null || { echo "failed: $bin --render-all" >&2; exit 1; }
      check=$(wall)
      load=$(cut -d' ' -f1 /proc/loadavg)
      QT_QPA_PLATFORM=offscreen /usr/bin/time -f "%M" -o "$work/peak" "$bin/bench_compare" "$work/a.pdf" "$work/b.pdf" \
        --ppi "$ppi" --report "$work/r.pdf" --layout "$layout" >"$work/out" 2>/dev/null ||
        { echo "failed: $bin --report" >&2; exit 1; }
      report=$(wall)
      size=$(stat -c %s "$work/r.pdf")
      peak=$(tail -1 "$work/peak")
      awk -v b="$bin" -v p="$ppi" -v c="$check" -v r="$report" -v z="$size" -v l="$load" -v m="$peak" 'BEGIN {
        printf "%s, %d ppi (load %s): check %.3f s, report %.3f s (%.2fx the check), %.1f MB file, peak %.0f MB\n",
               b, p, l, c, r, r / c, z / 1e6, m / 1024 }'
      rm -f "$work/r.pdf"
    done
  done
done
