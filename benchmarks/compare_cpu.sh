#!/usr/bin/env bash
# What the all-pages check costs against rendering alone: a 324-page document (the
# 36-page libtasn1 manual nine times over) and a copy with words changed on every
# page (QV_CHANGED_PAGES="5 20 100 250" changes only those), checked by
# bench_compare, against mutool draw rendering every page of both as opaque RGB
# (-F ppm, what the comparison renders; -F pam would draw with alpha) without output.
# Prints the check's CPU time over the render-only CPU time of both
# documents, its wall time against that render CPU time divided by the usable cores, and
# its peak memory, and where its threads spent the wall time (on a processor, waiting
# for one: another program busy on the machine shows there), and how much processor
# time the host of a virtual machine took meanwhile.
# On a machine whose processors change speed with load (or are shared with others),
# one run can read far off: QV_RUNS=N repeats the render-only and the check runs in
# turn N times and ends with the medians of the ratios and of the wall times.
# render_floor.sh pairs the check with mutool spread over every processor instead, and
# with a second build.
# Usage: compare_cpu.sh [build-dir] [ppi] [extra bench_compare options...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) bin="$build/bin" ;; *) bin="$top/$build/bin" ;; esac
ppi=${2:-150}
shift 2 || shift $# || true
src=/usr/share/doc/libtasn1-doc/libtasn1.pdf
[ -f "$src" ] || { echo "compare_cpu.sh: $src is missing (scripts/install-deps.sh installs libtasn1-doc)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mutool merge -o "$work/a.pdf" "$src" "$src" "$src" "$src" "$src" "$src" "$src" "$src" "$src" 2>/dev/null
# shellcheck disable=SC2086
mutool run "$top/benchmarks/change_words.js" "$work/a.pdf" "$work/b.pdf" ${QV_CHANGED_PAGES:-$(seq 1 324)}
cores=$(nproc)

# The processor time the host of a virtual machine has taken from all its processors
# so far (the "steal" of /proc/stat, in clock ticks): while it takes much, threads
# wake late and the walls read long.
stolen() { awk '/^cpu / { print $9; exit }' /proc/stat 2>/dev/null || echo 0; }

# user+system seconds and peak kB of one command
measure() { /usr/bin/time -f "%U %S %M" -o "$work/t" "$@" >"$work/out" 2>/dev/null || true; cat "$work/t"; }

runs=${QV_RUNS:-1}
: >"$work/ratios"
for run in $(seq 1 "$runs"); do
read -r mu1 ms1 _ < <(measure mutool draw -q -r "$ppi" -F ppm -o /dev/null "$work/a.pdf")
read -r mu2 ms2 _ < <(measure mutool draw -q -r "$ppi" -F ppm -o /dev/null "$work/b.pdf")
steal0=$(stolen)
read -r cu cs rss < <(QT_QPA_PLATFORM=offscreen measure "$bin/bench_compare" "$work/a.pdf" "$work/b.pdf" --ppi "$ppi" "$@")
steal=$(awk -v a="$steal0" -v b="$(stolen)" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", (b - a) / hz }')
wall=$(sed -n 's/.* page pairs in \([0-9.]*\) s:.*/\1/p' "$work/out")
pairs=$(sed -n 's/^\([0-9]*\) page pairs in .*/\1/p' "$work/out")
errors=$(grep -c ': error$' "$work/out" || true)
grep -E '^(main thread|busiest threads|threads by kind)' "$work/out" || true
awk -v mu="$mu1" -v ms="$ms1" -v nu="$mu2" -v ns="$ms2" -v cu="$cu" -v cs="$cs" -v w="$wall" -v c="$cores" \
    -v rss="$rss" -v p="$pairs" -v e="$errors" -v ppi="$ppi" -v st="$steal" -v out="$work/ratios" 'BEGIN {
  render = mu + ms + nu + ns; check = cu + cs;
  printf "%d page pairs at %d ppi (%d could not be compared), %d usable cores\n", p, ppi, e, c
  printf "render only (mutool draw, both documents): %.2f s CPU\n", render
  printf "check (bench_compare process): %.2f s CPU, %.2f s wall, peak RSS %.0f MB; %.2f s of processor time taken by the host meanwhile\n", check, w, rss / 1024, st
  printf "CPU ratio %.2f (target <= 1.5), wall %.2f s (target <= %.2f s: 1.5 x render CPU / cores + 0.1 s)\n", check / render, w, 1.5 * render / c + 0.1
  printf "%.4f %.4f %.4f %.0f\n", check / render, w, 1.5 * render / c + 0.1, rss / 1024 >> out
}'
done
if [ "$runs" -gt 1 ]; then
  median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
  printf "medians of %d runs: CPU ratio %.2f (target <= 1.5), wall %.2f s (target <= %.2f s), wall over its target %.2f, peak RSS %.0f MB\n" \
    "$runs" "$(cut -d' ' -f1 "$work/ratios" | median)" "$(cut -d' ' -f2 "$work/ratios" | median)" \
    "$(cut -d' ' -f3 "$work/ratios" | median)" "$(awk '{ print $2 / $3 }' "$work/ratios" | median)" \
    "$(cut -d' ' -f4 "$work/ratios" | median)"
fi
