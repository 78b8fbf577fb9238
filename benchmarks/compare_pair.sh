#!/usr/bin/env bash
# The whole-engine measurement: a real 36-page document and a copy with a few words
# changed on pages 5 and 20, checked by bench_compare at 150 ppi, against mutool draw
# rendering all pages of both documents at 150 ppi, two processes side by side.
# Usage: compare_pair.sh [build-dir]   (default build)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/${1:-build}/bin"
src=/usr/share/doc/libtasn1-doc/libtasn1.pdf
[ -f "$src" ] || { echo "compare_pair.sh: $src is missing (scripts/install-deps.sh installs libtasn1-doc)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src" "$work/a.pdf"
mutool run "$top/benchmarks/change_words.js" "$work/a.pdf" "$work/b.pdf" 5 20

echo "== pages that differ (bench_compare, 150 ppi)"
start=$(date +%s.%N)
QT_QPA_PLATFORM=offscreen "$bin/bench_compare" "$work/a.pdf" "$work/b.pdf" --ppi 150 2>/dev/null \
  | grep -v ' 0 changed pixels' || true
end=$(date +%s.%N)
start2=$(date +%s.%N)
mutool draw -q -r 150 -F ppm -o /dev/null "$work/a.pdf" 2>/dev/null &
mutool draw -q -r 150 -F ppm -o /dev/null "$work/b.pdf" 2>/dev/null &
wait
end2=$(date +%s.%N)
awk -v a="$start" -v b="$end" -v c="$start2" -v d="$end2" \
  'BEGIN { q = b - a; m = d - c; printf "bench_compare process: %.3f s, mutool draw x2: %.3f s, ratio %.2f\n", q, m, q / m }'
