#!/usr/bin/env bash
# Layers named far longer than any list shows (make_hostile_shapes.py layers-long-names:
# 10,000 layers of 65,536 characters, all in /Order; page 1 marks a square with each,
# page 2 is plain), checked against itself with a report and --render-all, under an
# address-space cap of 8 GB and without one; beside `mutool draw` where it is installed.
# For each run: the peak resident memory, the processor time (user and system), the
# wall, each page's result, and whether the report was written. The plain page must be
# compared and the report written in every run. Given a second build directory, its
# bench_compare runs in turn with the first's. QV_RUNS (default 1) repeats each.
# Usage: layer_names.sh [build-dir [other-build-dir]]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=benchmarks/build_bins.sh
. "$top/benchmarks/build_bins.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
python3 "$top/benchmarks/make_hostile_shapes.py" layers-long-names "$work/layers.pdf"
echo "layers-long-names: $(($(stat -c %s "$work/layers.pdf") / 1024)) KB"

if command -v mutool >/dev/null; then
  status=0
  /usr/bin/time -f "%e %U %S %M" -o "$work/t" mutool draw -q -r 72 -o /dev/null "$work/layers.pdf" >/dev/null 2>"$work/err" ||
    status=$?
  read -r wall user sys rss < <(tail -1 "$work/t")
  awk -v w="$wall" -v u="$user" -v s="$sys" -v m="$rss" -v st="$status" -v e="$(head -c 120 "$work/err" | tr '\n' ' ')" \
      'BEGIN { printf "mutool draw: peak %.0f MB, %.2f s CPU, %s s wall, status %s: %s\n", m / 1024, u + s, w, st, e }'
fi

for _ in $(seq 1 "${QV_RUNS:-1}"); do
  for cap in 8000000000 none; do
    for bin in "${bins[@]}"; do
      limit=()
      [[ $cap == none ]] || limit=(prlimit --as="$cap")
      rm -f "$work/report.pdf"
      status=0
      "${limit[@]}" /usr/bin/time -f "%e %U %S %M" -o "$work/t" "$bin/bench_compare" "$work/layers.pdf" \
        "$work/layers.pdf" --render-all --report "$work/report.pdf" >"$work/out" 2>/dev/null || status=$?
      read -r wall user sys rss < <(tail -1 "$work/t") || { wall=- user=0 sys=0 rss=0; }
      awk -v b="$bin" -v c="$cap" -v w="$wall" -v u="$user" -v s="$sys" -v m="$rss" -v st="$status" \
          -v r="$([[ -s $work/report.pdf ]] && echo written || echo "not written")" -v l="$(cut -d' ' -f1 /proc/loadavg)" \
          'BEGIN { printf "%s, cap %s: peak %.0f MB, %.2f s CPU, %s s wall, status %s, report %s, load %s\n",
                   b, c, m / 1024, u + s, w, st, r, l }'
      grep '^page ' "$work/out" | cut -c1-160 | sed 's/^/  /' || echo "  no page results"
    done
  done
done
