#!/usr/bin/env bash
# bench_compare says what went wrong and is believed when it says nothing went wrong:
# - a report it cannot write ends the run with a status that is no success and the
#   reason, never with the report's size;
# - a first page pair that cannot be drawn (a picture that claims more memory than a
#   page may take) is one of the check's pages: the JSON comes, that page an error;
# - a check in which no page pair could be compared ends with status 1, its JSON given;
#   one pair compared among failures is a run.
# Usage: compare_failures_test.sh BENCH_COMPARE
set -euo pipefail
bench=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
make=(python3 "$here/make_memory_hostile.py" claims)
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

"${make[@]}" "$work/small1.pdf" 2 10
"${make[@]}" "$work/small2.pdf" 2 11
# Far past any page's allowance at 72 ppi.
"${make[@]}" "$work/huge.pdf" 2 60000
touch "$work/blocker"

# The report's folder is a file; then a folder that is not there.
for report in "$work/blocker/r.pdf" "$work/missing/r.pdf"; do
  status=0
  "$bench" "$work/small1.pdf" "$work/small2.pdf" --report "$report" >"$work/out" 2>"$work/err" || status=$?
  [[ $status -ne 0 ]] || fail "an unwritten report $report ends with status 0"
  grep -q "^report $report not written: .*$report" "$work/err" || fail "no reason for $report: $(cat "$work/err")"
  ! grep -q ' MB$' <(grep '^report ' "$work/out") || fail "a size is given for $report: $(grep '^report ' "$work/out")"
done

# A report that can be written still is, and the run succeeds.
"$bench" "$work/small1.pdf" "$work/small2.pdf" --report "$work/r.pdf" >"$work/out" 2>"$work/err" ||
  fail "a written report ends with status $?: $(cat "$work/err")"
[[ -s $work/r.pdf ]] || fail "the report was not written"
grep -q "^report $work/r.pdf: [0-9.]* MB$" "$work/out" || fail "the written report's size is not given"

# Page 1 cannot be drawn; page 2 neither (the same claim): both are errors, the JSON
# says so, and with nothing compared the run is no success.
status=0
"$bench" "$work/huge.pdf" "$work/small1.pdf" --json >"$work/out" 2>"$work/err" || status=$?
[[ $status -eq 1 ]] || fail "a check that compared no pair ends with status $status: $(cat "$work/err")"
grep -q "^no page pair could be compared$" "$work/err" || fail "no word that nothing was compared: $(cat "$work/err")"
python3 - "$work/out" <<'EOF' || fail "the JSON does not say that page 1 failed: $(head -c 400 "$work/out")"
import json, sys
pages = json.load(open(sys.argv[1]))["pages"]
assert [p["page"] for p in pages] == [1, 2], pages
assert all(p["error"] for p in pages), pages
EOF

# Page 1 cannot be drawn, page 2 can: one pair compared is a run.
qpdf --empty --pages "$work/huge.pdf" 1 "$work/small1.pdf" 2 -- "$work/mixed.pdf"
status=0
"$bench" "$work/mixed.pdf" "$work/small2.pdf" --json >"$work/out" 2>"$work/err" || status=$?
[[ $status -eq 0 ]] || fail "a check with one pair compared ends with status $status: $(cat "$work/err")"
python3 - "$work/out" <<'EOF' || fail "the JSON does not say that page 1 failed and page 2 did not: $(head -c 400 "$work/out")"
import json, sys
pages = json.load(open(sys.argv[1]))["pages"]
assert [(p["page"], p["error"]) for p in pages] == [(1, True), (2, False)], pages
EOF

[[ $failures -eq 0 ]] && echo "all passed"
exit $((failures > 0))
