#!/usr/bin/env bash
# The all-pages check against the floor of drawing alone: a 311-page manual
# (make_manual.py) and a copy with words changed on three pages (change_words.js),
# checked by bench_compare at 150 ppi, against mutool draw rendering both documents
# as opaque RGB without output (-F ppm -c rgb: what the comparison renders).
#
# Two pairings, each run QV_PAIRS times (7 unless told), the two sides of a pair one
# right after the other, which goes first alternating from pair to pair:
#   all threads: bench_compare on every processor against as many mutool processes as
#                there are processors, each drawing its share of the pages of both;
#   one thread:  bench_compare --threads 1 against one mutool process drawing both.
# The machine may be shared and its processors change speed with load: each pair is
# taken as a ratio (ours over the floor's), and the medians of those ratios are what
# to read. Processor time is user + system of the whole process (children included);
# wall is the process's from start to exit, and the check's own wall as bench_compare
# prints it ("N page pairs in S s").
# Prints the load (uptime) before and after.
#
# Usage: render_floor.sh [build-dir] [extra bench_compare options...]
#   QV_PAIRS=N  pairs of runs;  QV_PPI=N  resolution (150);  QV_CHANGED="40 150 290"  pages changed;
#   QV_SIDES="all one"  which pairings to run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
shift || true
case "$build" in /*) bin="$build/bin" ;; *) bin="$top/$build/bin" ;; esac
pairs=${QV_PAIRS:-7}
ppi=${QV_PPI:-150}
sides=${QV_SIDES:-all one}
cores=$(nproc)
command -v mutool >/dev/null || { echo "render_floor.sh: mutool is missing"; exit 1; }
[ -x "$bin/bench_compare" ] || { echo "render_floor.sh: $bin/bench_compare is missing (build it first)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$top/benchmarks/make_manual.py" "$work/a.pdf" >/dev/null
# shellcheck disable=SC2086
mutool run "$top/benchmarks/change_words.js" "$work/a.pdf" "$work/b.pdf" ${QV_CHANGED:-40 150 290}
pages=$(mutool info "$work/a.pdf" 2>/dev/null | sed -n 's/^Pages: //p')

# "user system elapsed" of a command, its output in $work/out
measure() { /usr/bin/time -f "%U %S %e" -o "$work/t" "$@" >"$work/out" 2>&1 || true; cat "$work/t"; }

# mutool draw of both documents split over `n` processes, each a run of the pages of both
floor() {
    local n=$1 k first last
    for k in $(seq 0 $((n - 1))); do
        first=$((k * pages / n + 1))
        last=$(((k + 1) * pages / n))
        [ "$first" -le "$last" ] || continue
        mutool draw -q -r "$ppi" -F ppm -c rgb -o /dev/null "$work/a.pdf" "$first-$last" "$work/b.pdf" "$first-$last" \
            2>/dev/null &
    done
    wait
}
export -f floor
export work pages ppi

ours() {
    local threads=$1
    shift
    local extra=()
    [ "$threads" = all ] || extra=(--threads "$threads")
    QT_QPA_PLATFORM=offscreen measure "$bin/bench_compare" "$work/a.pdf" "$work/b.pdf" --ppi "$ppi" "${extra[@]}" "$@"
}
checkWall() { sed -n 's/.* page pairs in \([0-9.]*\) s:.*/\1/p' "$work/out"; }
changedPixels() { awk '/^page [0-9]+: [0-9]+ changed pixels/ { n += $3 } END { print n + 0 }' "$work/out"; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "load before: $(uptime)"
echo "$pages pages a document at $ppi ppi, $cores processors, $pairs pairs"
for side in $sides; do
    : >"$work/pairs"
    for i in $(seq 1 "$pairs"); do
        n=$cores
        threads=all
        if [ "$side" = one ]; then n=1; threads=1; fi
        if [ $((i % 2)) -eq 1 ]; then
            read -r ou os oe < <(ours "$threads" "$@")
            ow=$(checkWall)
            read -r fu fs fe < <(measure bash -c "floor $n")
        else
            read -r fu fs fe < <(measure bash -c "floor $n")
            read -r ou os oe < <(ours "$threads" "$@")
            ow=$(checkWall)
        fi
        echo "$ou $os $oe ${ow:-0} $fu $fs $fe" >>"$work/pairs"
        printf "%s pair %d: ours %.2f+%.2f s CPU, %.2f s wall (check %.2f s); floor %.2f+%.2f s CPU, %.2f s wall\n" \
            "$side" "$i" "$ou" "$os" "$oe" "${ow:-0}" "$fu" "$fs" "$fe"
    done
    cpu=$(awk '{ print ($1 + $2) / ($5 + $6) }' "$work/pairs" | median)
    wall=$(awk '{ print $3 / $7 }' "$work/pairs" | median)
    check=$(awk '{ print $4 / $7 }' "$work/pairs" | median)
    sys=$(awk '{ print $2 }' "$work/pairs" | median)
    fsys=$(awk '{ print $6 }' "$work/pairs" | median)
    label="all threads against $cores mutool processes"
    [ "$side" = one ] && label="one thread against one mutool process"
    printf "%s, medians of %d per-pair ratios: processor time %.2f, wall %.2f (the check's own wall %.2f); system time %.2f s against %.2f s\n" \
        "$label" "$pairs" "$cpu" "$wall" "$check" "$sys" "$fsys"
done
echo "load after: $(uptime)"
