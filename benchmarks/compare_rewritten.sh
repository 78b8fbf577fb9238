#!/usr/bin/env bash
# The all-pages check of a revision saved again by another tool: a 324-page document
# (the 36-page libtasn1 manual nine times over) against a copy with words changed on
# pages 7, 150 and 290 that qpdf then rewrote (object streams, every deflated stream
# recompressed at level 1, other object numbers). Pairs drawn from the same inputs
# need no picture however their streams are stored, so only the three changed pairs
# are drawn. Prints the pairs that needed no picture, whether every changed-pixel
# count equals that of a check drawing every pair (--render-all), and the check's
# wall against mutool draw rendering one of the documents at the same resolution.
# Target: the check's wall within 0.4 times the render's.
# Usage: compare_rewritten.sh [build-dir] [ppi]   (defaults: build, 150)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/${1:-build}/bin"
ppi=${2:-150}
src=/usr/share/doc/libtasn1-doc/libtasn1.pdf
[ -f "$src" ] || { echo "compare_rewritten.sh: $src is missing (scripts/install-deps.sh installs libtasn1-doc)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mutool merge -o "$work/a.pdf" "$src" "$src" "$src" "$src" "$src" "$src" "$src" "$src" "$src" 2>/dev/null
mutool run "$top/benchmarks/change_words.js" "$work/a.pdf" "$work/changed.pdf" 7 150 290
qpdf --object-streams=generate --recompress-flate --compression-level=1 "$work/changed.pdf" "$work/b.pdf"
export QT_QPA_PLATFORM=offscreen

"$bin/bench_compare" "$work/a.pdf" "$work/b.pdf" --ppi "$ppi" --json --render-all >"$work/all.json" 2>/dev/null
"$bin/bench_compare" "$work/a.pdf" "$work/b.pdf" --ppi "$ppi" >"$work/skip.txt" 2>/dev/null
"$bin/bench_compare" "$work/a.pdf" "$work/b.pdf" --ppi "$ppi" --json >"$work/skip.json" 2>/dev/null
grep 'needed no picture' "$work/skip.txt" || echo "0 page pairs needed no picture"
python3 - "$work/all.json" "$work/skip.json" <<'PY'
import json, sys
drawn, skipping = (json.load(open(f)) for f in sys.argv[1:3])
rows = lambda d: [(p["page"], p["changedPixels"], p["error"]) for p in d["pages"]]
print("changed-pixel counts as when every pair is drawn:", "yes" if rows(drawn) == rows(skipping) else "NO")
print("pairs with changed pixels:", [p for p, n, e in rows(skipping) if n])
PY
check=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["seconds"])' "$work/skip.json")
start=$(date +%s.%N)
mutool draw -q -r "$ppi" -F ppm -o /dev/null "$work/a.pdf" 2>/dev/null
end=$(date +%s.%N)
awk -v c="$check" -v a="$start" -v b="$end" \
  'BEGIN { m = b - a; printf "check %.3f s, mutool draw of one document %.3f s, ratio %.2f (target 0.40)\n", c, m, c / m }'
