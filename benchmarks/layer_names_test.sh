#!/usr/bin/env bash
# A file of layers named by 65,536 characters each (make_hostile_shapes.py
# layers-long-names-2k), its page 1 marking a square with every layer and its page 2
# plain, checked against itself with a report: the plain page is compared, page 1 has
# an answer, and the report is written.
# Usage: layer_names_test.sh BENCH_COMPARE
set -euo pipefail
bench=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
python3 "$here/make_hostile_shapes.py" layers-long-names-2k "$work/layers.pdf"
status=0
"$bench" "$work/layers.pdf" "$work/layers.pdf" --render-all --report "$work/report.pdf" >"$work/out" 2>"$work/err" ||
  status=$?
failures=0
[[ $status -eq 0 ]] || { echo "FAILED: status $status: $(tail -3 "$work/err")"; failures=1; }
grep -q '^page 2: 0 changed pixels' "$work/out" || { echo "FAILED: the plain page: $(grep '^page 2' "$work/out")"; failures=1; }
grep -q '^page 1: ' "$work/out" || { echo "FAILED: page 1 has no answer"; failures=1; }
[[ -s $work/report.pdf ]] || { echo "FAILED: the report was not written"; failures=1; }
((failures == 0)) || exit 1
echo "the plain page compared, the report written"
