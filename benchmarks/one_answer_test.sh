#!/usr/bin/env bash
# One file, one answer: a page whose font's CMaps use one another through /UseCMap 300
# deep, or in a ring of 1,000, is checked ten times against itself and ten times against
# a plain file, on one render thread and on four, with and without --render-all. Every
# run gives page 1 the same result, a failure that names the CMaps, never "is not in"
# the file. (The library's own read ran out of tries where the caller's depth put it,
# and sometimes left the document without objects.)
# Usage: one_answer_test.sh BENCH_COMPARE
set -euo pipefail
bench=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

python3 "$here/make_hostile_shapes.py" cmap-chain "$work/chain.pdf"
python3 "$here/make_hostile_shapes.py" cmap-ring "$work/ring.pdf"
python3 "$here/make_hostile_shapes.py" jpx-small "$work/plain.pdf"

for kind in chain ring; do
  file=$work/$kind.pdf
  for other in "$file" "$work/plain.pdf"; do
    : >"$work/answers"
    for run in $(seq 1 10); do
      args=(--threads $((run % 2 ? 1 : 4)))
      ((run % 4 < 2)) && args+=(--render-all)
      "$bench" "$file" "$other" "${args[@]}" >"$work/out" 2>/dev/null || true
      grep '^page 1: ' "$work/out" >>"$work/answers" || echo "page 1: no answer" >>"$work/answers"
    done
    answers=$(sort -u "$work/answers")
    [[ $(wc -l <<<"$answers") -eq 1 ]] || fail "$kind against $(basename "$other"): several answers:
$answers"
    grep -q '/UseCMap' <<<"$answers" || fail "$kind against $(basename "$other"): no reason: $answers"
    ! grep -q 'is not in' <<<"$answers" || fail "$kind against $(basename "$other"): $answers"
  done
done

if ((failures)); then
  exit 1
fi
echo "every run gave one answer"
