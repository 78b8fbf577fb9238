#!/usr/bin/env bash
# What Export All Page Results costs against the same check without a report: a
# 324-page document (the 36-page libtasn1 manual nine times over, every page given its
# number, a picture and some vector art of its own, so no two pages draw alike) and a
# copy with words changed on every page, checked by bench_compare with --render-all
# (a check with a report never skips a pair) and with --report (every item chosen, the
# quadrant layout unless QV_LAYOUT says otherwise), at each resolution given, on all
# usable cores and on 4 (taskset). Prints per run the wall time of the check, the
# process's CPU time, its peak RSS and the report's size, then the ratios the report
# is held to: wall within 2x the check's, peak RSS within 100 MB of it.
# The machine's load average is printed with each run: another program busy on the
# machine lengthens the walls.
# Usage: export_all.sh [build-dir] [ppi...]   (default: build, 72 150)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) bin="$build/bin" ;; *) bin="$top/$build/bin" ;; esac
shift || true
resolutions=${*:-72 150}
layout=${QV_LAYOUT:-quadrant}
src=/usr/share/doc/libtasn1-doc/libtasn1.pdf
[ -f "$src" ] || { echo "export_all.sh: $src is missing (scripts/install-deps.sh installs libtasn1-doc)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Six photo-like pictures: gradients under noise, which deflate as photographs do.
python3 - "$work" <<'PY'
import math, random, sys
random.seed(7)
for k in range(6):
    w, h = 320, 220
    data = bytearray()
    for y in range(h):
        for x in range(w):
            n = random.randint(-18, 18)
            for v in (127 + 120 * math.sin(x / (17 + k * 3) + y / 41), 127 + 120 * math.sin(y / (23 + k) + k),
                      127 + 120 * math.cos((x + y) / (31 + 2 * k))):
                data.append(max(0, min(255, int(v) + n)))
    open(f"{sys.argv[1]}/photo{k}.ppm", "wb").write(b"P6\n%d %d\n255\n" % (w, h) + bytes(data))
PY
mutool merge -o "$work/m.pdf" "$src" "$src" "$src" "$src" "$src" "$src" "$src" "$src" "$src" 2>/dev/null
mutool run "$top/benchmarks/stamp_pages.js" "$work/m.pdf" "$work/a.pdf" "$work" 2>/dev/null
mutool run "$top/benchmarks/change_words.js" "$work/a.pdf" "$work/b.pdf" $(seq 1 324) 2>/dev/null

# wall (the check's own, from its output), CPU s, peak MB, report MB
run() {
    /usr/bin/time -f "%U %S %M" -o "$work/t" "$@" >"$work/out" 2>/dev/null || { echo "failed: $*" >&2; exit 1; }
    local wall cpu rss size
    wall=$(sed -n 's/.* page pairs in \([0-9.]*\) s:.*/\1/p' "$work/out")
    read -r u s m <"$work/t"
    size=$(sed -n 's/^report .*: \([0-9.]*\) MB$/\1/p' "$work/out")
    awk -v w="$wall" -v u="$u" -v s="$s" -v m="$m" -v z="${size:-0}" 'BEGIN { printf "%s %.2f %.0f %s\n", w, u + s, m / 1024, z }'
}

cores=$(nproc)
for ppi in $resolutions; do
    for n in "$cores" 4; do
        pin=()
        [ "$n" = "$cores" ] || pin=(taskset -c "0-$((n - 1))")
        read -r cw cc cm _ < <(QT_QPA_PLATFORM=offscreen run "${pin[@]}" "$bin/bench_compare" "$work/a.pdf" "$work/b.pdf" --ppi "$ppi" --render-all)
        load1=$(cut -d' ' -f1 /proc/loadavg)
        read -r rw rc rm rz < <(QT_QPA_PLATFORM=offscreen run "${pin[@]}" "$bin/bench_compare" "$work/a.pdf" "$work/b.pdf" --ppi "$ppi" --report "$work/r.pdf" --layout "$layout")
        load2=$(cut -d' ' -f1 /proc/loadavg)
        printf "%d ppi, %d cores (load %s / %s): check %.2f s wall %.1f s CPU %d MB; report %.2f s wall %.1f s CPU %d MB, %s MB file; wall %.2fx (target <= 2), peak %+d MB (target <= 100)\n" \
            "$ppi" "$n" "$load1" "$load2" "$cw" "$cc" "$cm" "$rw" "$rc" "$rm" "$rz" "$(awk -v a="$rw" -v b="$cw" 'BEGIN { print a / b }')" "$((rm - cm))"
    done
done
