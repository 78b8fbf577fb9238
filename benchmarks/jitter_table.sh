#!/usr/bin/env bash
# The table of the help page's "The blur and the sensitivity together"
# (resources/HTML/settings.htm): a page of text, the same moved by 0.02 pt, and that
# with one word changed as well, checked by bench_compare at 72 ppi for each
# sensitivity (85, 70, 60, 50: tolerance values 0.15, 0.3, 0.4, 0.5) and each
# "Reduce 'Jitter'" choice (Off, 1, 4, Max). Prints the changed pixels.
# Usage: jitter_table.sh [build-dir]   (default build)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/${1:-build}/bin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$top/scripts" "$work" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from onepagepdf import write_pdf
words = ("Prepress proofs compare two versions of a page; the blur reduces jitter only with a "
         "lower sensitivity").split()
def page(shift, changed):
    lines, y = [], 760
    for i in range(40):
        text = " ".join(words[(i * 3) % len(words):] + words[:(i * 3) % len(words)])[:80]
        if changed and i == 10:
            text = text.replace("page", "PAGE")
        lines.append("BT /F1 %d Tf 40 %d Td (%s) Tj ET" % (9 + i % 3, y, text))
        y -= 18
    body = "\n".join(lines) + "\n0.2 0.3 0.8 rg 300 40 120 60 re f\n0 0 0 RG 0.5 w 40 30 m 560 30 l S\n"
    return "1 0 0 1 %g 0 cm\n" % shift + body
write_pdf(sys.argv[2] + "/a.pdf", page(0, False), 612, 792)
write_pdf(sys.argv[2] + "/moved.pdf", page(0.02, False), 612, 792)
write_pdf(sys.argv[2] + "/word.pdf", page(0.02, True), 612, 792)
PY
for pair in moved word; do
  echo "== a.pdf against $pair.pdf: sensitivity, then Off, 1, 4, Max"
  for t in 0.15 0.3 0.4 0.5; do
    row="$(awk -v t="$t" 'BEGIN { printf "%d", (1 - t) * 100 + 0.5 }')"
    for blur in 0 1 4 8; do
      n=$(QT_QPA_PLATFORM=offscreen "$bin/bench_compare" "$work/a.pdf" "$work/$pair.pdf" --tolerance "$t" \
            --blur "$blur" 2>/dev/null | awk '/^page 1:/ { print $3 }')
      row="$row $n"
    done
    echo "$row"
  done
done
