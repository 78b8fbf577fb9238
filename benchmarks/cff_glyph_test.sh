#!/usr/bin/env bash
# A CFF glyph of 16,000 lines shown at 20,000 and at 100,000 sizes in one text object,
# which the library draws as one show of text (make_hostile_shapes.py cff-glyph-20k,
# cff-glyph-100k), checked against a plain page and against itself, every pair drawn,
# on one render thread and on four, with a page's time cut to a second: every run
# ends, by itself, with page 1's reason in the JSON, and the same reason on one thread
# as on four (a run waiting for the page and its write-off give it up in one wording).
# Usage: cff_glyph_test.sh BENCH_COMPARE
set -euo pipefail
bench=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
python3 "$here/make_hostile_shapes.py" cff-glyph-20k "$work/20k.pdf"
python3 "$here/make_hostile_shapes.py" cff-glyph-100k "$work/100k.pdf"
python3 "$here/make_hostile_shapes.py" jpx-small "$work/plain.pdf"
failures=0
for kind in 20k 100k; do
  file=$work/$kind.pdf
  for other in "$file" "$work/plain.pdf"; do
    : >"$work/answers"
    for threads in 1 4; do
      run="$kind against $(basename "$other") on $threads threads"
      status=0
      "$bench" "$file" "$other" --json --render-all --threads "$threads" --page-seconds 1 >"$work/out" 2>"$work/err" ||
        status=$?
      # 1: no pair could be compared, which is so of a file of one such page.
      if ((status > 1)); then
        echo "FAILED: $run: status $status: $(tail -3 "$work/err")"
        failures=$((failures + 1))
        continue
      fi
      if ! answer=$(python3 -c '
import json, sys
pages = json.load(open(sys.argv[1]))["pages"]
first = [p for p in pages if p["page"] == 1]
if len(first) != 1 or not first[0]["error"] or not first[0].get("reason"):
    sys.exit("page 1: %s" % first)
print(first[0]["reason"])' "$work/out" 2>&1); then
        echo "FAILED: $run: $answer $(tail -3 "$work/err")"
        failures=$((failures + 1))
        continue
      fi
      echo "$run: $answer"
      echo "$answer" >>"$work/answers"
    done
    if (($(sort -u "$work/answers" | wc -l) > 1)); then
      echo "FAILED: $kind against $(basename "$other"): several answers: $(sort -u "$work/answers" | tr '\n' '|')"
      failures=$((failures + 1))
    fi
  done
done
((failures == 0)) || exit 1
echo "every run ended with page 1's reason"
