#!/usr/bin/env bash
# The process memory budget on hostile and heavy files (make_memory_hostile.py):
# - two small files (40 and 30 pages) whose every page draws an inline picture that
#   claims 13,000^2 or 12,000^2 RGB pixels and holds 16 bytes, checked at 72 ppi with
#   --render-all on every core and on one thread: the peak (target: 1.5 GB) and
#   whether the per-page results are the same;
# - a one-page file of five million small objects in one object stream, against
#   itself, beside `mutool draw` of it (target: twice mutool's peak);
# - an honest A4 scan at 1000 dpi, against itself at 1000 ppi: it must still draw;
# - files that lie about their size: a cross-reference stream that says /Size 8388607
#   and holds six objects, against itself and against a second such file, with
#   --render-all on every core and on one thread (target: 2.2 times mutool's peak, or
#   the sum of its two); one object numbered 8,388,600; an object stream that claims
#   /N 8000000 (it must compare);
# - 2,000,000 pages in one flat /Kids, its last page pair alone (--page 2000000;
#   target: 2.2 times mutool's peak drawing that page, and the pair compared);
# - a page pair whose text is one string of 8,000,000 characters, one changed, and one
#   of 1,000,000 codes each mapped to eight characters, one changed, at 72 ppi (the
#   program's default) and at 150 ppi with --render-all, on every core (target: 2.2
#   times mutool's peak drawing the page at 72 ppi).
# Given a second build directory, its bench_compare runs in turn with the first's.
# QV_RUNS (default 1) repeats each; QV_SKIP="claims objects scan sizes flat longtext" leaves
# some out.
# Usage: memory_budget.sh [build-dir [other-build-dir]]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=benchmarks/build_bins.sh
. "$top/benchmarks/build_bins.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make=(python3 "$top/benchmarks/make_memory_hostile.py")
skip=" ${QV_SKIP:-} "

# Prints mutool's peak and wall drawing page $2 (default 1) of $1 at 72 ppi.
mutool_peak() {
  /usr/bin/time -f "%e %M" -o "$work/t" mutool draw -q -r 72 -F ppm -o /dev/null "$1" "${2:-1}" >/dev/null 2>&1 || true
  read -r wall rss <"$work/t"
  echo "mutool draw, $(basename "$1") page ${2:-1}: peak $((rss / 1024)) MB, $wall s wall"
}

# Runs bench_compare; prints its peak and wall, keeps its per-page lines in $work/pages.
run() {
  local label=$1 bin=$2
  shift 2
  /usr/bin/time -f "%e %U %S %M" -o "$work/t" "$bin/bench_compare" "$@" >"$work/out" 2>/dev/null || true
  grep '^page ' "$work/out" >"$work/pages" || true
  read -r wall user sys rss <"$work/t"
  awk -v b="$bin" -v n="$label" -v w="$wall" -v u="$user" -v s="$sys" -v m="$rss" \
      -v e="$(grep -c ': error$' "$work/out" || true)" -v l="$(cut -d' ' -f1 /proc/loadavg)" 'BEGIN {
    printf "%s, %s: peak %.0f MB, %.2f s CPU, %s s wall, %d pairs not compared, load %s\n", b, n, m / 1024, u + s, w, e, l }'
}

for _ in $(seq 1 "${QV_RUNS:-1}"); do
  if [[ $skip != *" claims "* ]]; then
    "${make[@]}" claims "$work/a.pdf" 40 13000
    "${make[@]}" claims "$work/b.pdf" 30 12000
    for bin in "${bins[@]}"; do
      run "claims, every core" "$bin" "$work/a.pdf" "$work/b.pdf" --ppi 72 --render-all
      mv "$work/pages" "$work/pages.all"
      run "claims, one thread" "$bin" "$work/a.pdf" "$work/b.pdf" --ppi 72 --render-all --threads 1
      if cmp -s "$work/pages" "$work/pages.all"; then
        echo "  the same per-page results ($(wc -l <"$work/pages") pages)"
      else
        echo "  per-page results differ:"
        diff "$work/pages.all" "$work/pages" | head -20 || true
      fi
    done
  fi
  if [[ $skip != *" objects "* ]]; then
    [[ -f $work/objects.pdf ]] || "${make[@]}" objects "$work/objects.pdf" 5000000
    /usr/bin/time -f "%e %M" -o "$work/t" mutool draw -r 72 -o "$work/page.png" "$work/objects.pdf" 1 >/dev/null 2>&1
    read -r wall rss <"$work/t"
    echo "mutool draw, five million objects: peak $((rss / 1024)) MB, $wall s wall"
    for bin in "${bins[@]}"; do
      run "five million objects against itself" "$bin" "$work/objects.pdf" "$work/objects.pdf" --ppi 72
    done
  fi
  if [[ $skip != *" scan "* ]]; then
    [[ -f $work/scan.pdf ]] || "${make[@]}" scan "$work/scan.pdf" 1000
    for bin in "${bins[@]}"; do
      run "1000-dpi scan against itself at 1000 ppi" "$bin" "$work/scan.pdf" "$work/scan.pdf" --ppi 1000
      cat "$work/pages"
    done
  fi
  if [[ $skip != *" sizes "* ]]; then
    "${make[@]}" size "$work/size1.pdf" 8388607
    "${make[@]}" size "$work/size2.pdf" 8388607 5
    "${make[@]}" far "$work/far.pdf" 8388600
    "${make[@]}" claim "$work/claim.pdf" 8000000
    for f in size1 size2 far claim; do mutool_peak "$work/$f.pdf"; done
    for bin in "${bins[@]}"; do
      run "/Size 8388607 against itself, every core" "$bin" "$work/size1.pdf" "$work/size1.pdf" --ppi 72 --render-all
      run "/Size 8388607 against itself, one thread" "$bin" "$work/size1.pdf" "$work/size1.pdf" --ppi 72 --render-all --threads 1
      run "/Size 8388607 against another, every core" "$bin" "$work/size1.pdf" "$work/size2.pdf" --ppi 72 --render-all
      run "/Size 8388607 against another, one thread" "$bin" "$work/size1.pdf" "$work/size2.pdf" --ppi 72 --render-all --threads 1
      run "object 8,388,600 against itself" "$bin" "$work/far.pdf" "$work/far.pdf" --ppi 72 --render-all
      run "object stream claiming /N 8000000 against itself" "$bin" "$work/claim.pdf" "$work/claim.pdf" --ppi 72 --render-all
      cat "$work/pages"
    done
  fi
  if [[ $skip != *" flat "* ]]; then
    [[ -f $work/flat.pdf ]] || "${make[@]}" flat "$work/flat.pdf" 2000000
    mutool_peak "$work/flat.pdf" 2000000
    for bin in "${bins[@]}"; do
      run "2,000,000 pages, page pair 2,000,000 alone" "$bin" "$work/flat.pdf" "$work/flat.pdf" --ppi 72 --page 2000000
      cat "$work/pages"
    done
  fi
  if [[ $skip != *" longtext "* ]]; then
    "${make[@]}" longstring "$work/string1.pdf" 8000000
    "${make[@]}" longstring "$work/string2.pdf" 8000000 4000000
    "${make[@]}" longcodes "$work/codes1.pdf" 1000000
    "${make[@]}" longcodes "$work/codes2.pdf" 1000000 500000
    for f in string1 codes1; do mutool_peak "$work/$f.pdf"; done
    for bin in "${bins[@]}"; do
      for f in string codes; do
        run "one string of 8,000,000 characters ($f), one changed" "$bin" "$work/${f}1.pdf" "$work/${f}2.pdf"
        cat "$work/pages"
        run "the same at 150 ppi, every pair drawn ($f)" "$bin" "$work/${f}1.pdf" "$work/${f}2.pdf" --ppi 150 --render-all
      done
    done
  fi
done
