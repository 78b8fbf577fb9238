#!/usr/bin/env bash
# The all-pages check against the floor of drawing alone: a 311-page manual
# (make_manual.py) and a copy with words changed on every page (change_words.js; so
# that every pair differs, and the check draws of each the bands the words reach), or
# with QV_MOVED=1 a copy with every page moved by 0.3 pt (move_pages.js; so that the
# check draws every band of every pair, as the floor draws every page), checked by
# bench_compare at 150 ppi, against mutool draw rendering both documents as opaque RGB
# without output (-F ppm -c rgb: what the comparison draws).
#
# Two pairings, each run QV_PAIRS times (7 unless told), the sides of a pair one right
# after the other, which goes first turning from pair to pair:
#   all threads: bench_compare on every processor against as many mutool processes as
#                there are processors, each drawing its share of the pages of both;
#   one thread:  bench_compare --threads 1 against one mutool process drawing both.
# With a second build (QV_BEFORE=dir), its bench_compare runs in each pair too, and
# its ratios and ours over its are printed: what a change costs or saves.
# The machine may be shared and its processors change speed with load: each pair is
# taken as ratios (ours over the floor's), and the medians of those are what to read.
# Processor time is user + system of the whole process (its children included); wall
# is the process's from start to exit, and the check's own as bench_compare prints it
# ("N page pairs in S s"). Prints the load (uptime) before and after.
#
# Usage: render_floor.sh [build-dir] [extra bench_compare options...]
#   QV_PAIRS=N  pairs of runs;  QV_PPI=N  resolution (150);  QV_SIDES="all one"  pairings to run;
#   QV_CHANGED="40 150 290"  pages changed (every page unless told; with few, add --render-all);
#   QV_MOVED=1  every page moved instead;
#   QV_BEFORE=dir  a second build to run in each pair.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bindir() { case "$1" in /*) echo "$1/bin" ;; *) echo "$top/$1/bin" ;; esac; }
bin=$(bindir "${1:-build}")
shift || true
before=${QV_BEFORE:+$(bindir "$QV_BEFORE")}
pairs=${QV_PAIRS:-7}
ppi=${QV_PPI:-150}
sides=${QV_SIDES:-all one}
cores=$(nproc)
command -v mutool >/dev/null || { echo "render_floor.sh: mutool is missing"; exit 1; }
for b in "$bin" ${before:+"$before"}; do
    [ -x "$b/bench_compare" ] || { echo "render_floor.sh: $b/bench_compare is missing (build it first)"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$top/benchmarks/make_manual.py" "$work/a.pdf" >/dev/null
pages=$(mutool info "$work/a.pdf" 2>/dev/null | sed -n 's/^Pages: //p')
if [ -n "${QV_MOVED:-}" ]; then
    mutool run "$top/benchmarks/move_pages.js" "$work/a.pdf" "$work/b.pdf"
else
    # shellcheck disable=SC2086
    mutool run "$top/benchmarks/change_words.js" "$work/a.pdf" "$work/b.pdf" ${QV_CHANGED:-$(seq 1 "$pages")}
fi

# "user system elapsed" of a command, its output in $work/out
measure() { /usr/bin/time -f "%U %S %e" -o "$work/t" "$@" >"$work/out" 2>&1 || true; cat "$work/t"; }

# mutool draw of both documents split over $1 processes, each a run of the pages of both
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

# "user system elapsed check-wall" of bench_compare in $1 on $2 threads ("all": the program's choice)
check() {
    local b=$1 threads=$2
    shift 2
    local extra=()
    [ "$threads" = all ] || extra=(--threads "$threads")
    local t
    t=$(QT_QPA_PLATFORM=offscreen measure "$b/bench_compare" "$work/a.pdf" "$work/b.pdf" --ppi "$ppi" "${extra[@]}" "$@")
    echo "$t $(sed -n 's/.* page pairs in \([0-9.]*\) s:.*/\1/p' "$work/out" | grep . || echo 0)"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "load before: $(uptime)"
echo "$pages pages a document at $ppi ppi, $cores processors, $pairs pairs"
for side in $sides; do
    n=$cores threads=all label="all threads against $cores mutool processes"
    [ "$side" = one ] && n=1 threads=1 label="one thread against one mutool process"
    : >"$work/pairs"
    for i in $(seq 1 "$pairs"); do
        runs=(ours floor ${before:+before})
        [ $((i % 2)) -eq 0 ] && runs=(${before:+before} floor ours)
        for r in "${runs[@]}"; do
            case $r in
            ours) read -r ou os oe ow < <(check "$bin" "$threads" "$@") ;;
            before) read -r bu bs be bw < <(check "$before" "$threads" "$@") ;;
            floor) read -r fu fs fe < <(measure bash -c "floor $n") ;;
            esac
        done
        echo "$ou $os $oe $ow $fu $fs $fe ${bu:-0} ${bs:-0} ${be:-0} ${bw:-0}" >>"$work/pairs"
        printf "%s pair %d: ours %.2f+%.2f s CPU, %.2f s wall (check %.2f s); floor %.2f+%.2f s CPU, %.2f s wall" \
            "$side" "$i" "$ou" "$os" "$oe" "$ow" "$fu" "$fs" "$fe"
        [ -n "$before" ] && printf "; before %.2f+%.2f s CPU, %.2f s wall (check %.2f s)" "$bu" "$bs" "$be" "$bw"
        echo
    done
    m() { awk "{ print $1 }" "$work/pairs" | median; }
    printf "%s, medians of %d pairs: processor time %.3f of the floor's, wall %.3f (the check's own wall %.3f); system time %.2f s against %.2f s\n" \
        "$label" "$pairs" "$(m '($1 + $2) / ($5 + $6)')" "$(m '$3 / $7')" "$(m '$4 / $7')" "$(m '$2')" "$(m '$6')"
    if [ -n "$before" ]; then
        printf "  before: processor time %.3f of the floor's, wall %.3f (check %.3f); ours over before: processor time %.3f, wall %.3f, the check's wall %.3f\n" \
            "$(m '($8 + $9) / ($5 + $6)')" "$(m '$10 / $7')" "$(m '$11 / $7')" "$(m '($1 + $2) / ($8 + $9)')" \
            "$(m '$3 / $10')" "$(m '$4 / $11')"
    fi
done
echo "load after: $(uptime)"
