#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs them on seed corpora:
# the PDF fuzzer on the test fixtures for half the time, the job-file fuzzer on
# writer-made job files and the page reader of the help viewer and the update notes on
# the help pages and hostile pages for a quarter each, then the report's picture
# deflater, the reader of a downloaded archive's link targets and the reader of a JPEG
# 2000 picture's header for a sixth more each. Usage: fuzz.sh [seconds] (default 60)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
secs=${1:-60}
pdf_secs=$(( secs / 2 ))
job_secs=$(( secs / 4 ))
page_secs=$(( secs - pdf_secs - job_secs ))
flate_secs=$(( secs / 6 > 0 ? secs / 6 : 1 ))
zip_secs=$flate_secs
jpx_secs=$flate_secs
bash "$top/scripts/install-deps.sh"
CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVEL_FUZZ=ON -DQUORVEL_TESTS=OFF -DQUORVEL_BENCHMARKS=OFF >/dev/null
cmake --build "$top/build-fuzz" -j"$(nproc)" --target fuzz_pdf fuzz_corpus fuzz_jobfiles fuzz_richtext fuzz_pictureflate fuzz_ziplinks fuzz_jpxheader
corpus="$top/build-fuzz/corpus"
rm -rf "$corpus" && mkdir -p "$corpus"
QT_QPA_PLATFORM=offscreen "$top/build-fuzz/bin/fuzz_corpus" "$corpus"
export ASAN_OPTIONS=detect_leaks=1
"$top/build-fuzz/bin/fuzz_pdf" -max_total_time="$pdf_secs" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 "$corpus" 2>&1 | tail -n 15
jobs="$top/build-fuzz/corpus-jobfiles"
rm -rf "$jobs" && mkdir -p "$jobs"
"$top/build-fuzz/bin/fuzz_jobfiles" -seeds="$jobs"
"$top/build-fuzz/bin/fuzz_jobfiles" -max_total_time="$job_secs" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -print_final_stats=1 "$jobs" 2>&1 | tail -n 15
pages="$top/build-fuzz/corpus-pages"
rm -rf "$pages" && mkdir -p "$pages"
"$top/build-fuzz/bin/fuzz_richtext" -seeds="$pages"
# It lays pages out: fontconfig's own leaks are no finding (as in the tests).
LSAN_OPTIONS=suppressions=$top/tests/support/lsan.supp:print_suppressions=0 \
  "$top/build-fuzz/bin/fuzz_richtext" -max_total_time="$page_secs" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -print_final_stats=1 "$pages" 2>&1 | tail -n 15
flate="$top/build-fuzz/corpus-pictureflate"
rm -rf "$flate" && mkdir -p "$flate"
# Seeds: a white row repeated, and rows of a few shades, behind their four header bytes.
python3 -c "import sys; open(sys.argv[1] + '/white', 'wb').write(bytes([0x2c, 1, 2, 0x80]) + b'\xff' * 3000)" "$flate"
python3 -c "import sys; open(sys.argv[1] + '/shades', 'wb').write(bytes([30, 0, 2, 0x40]) + bytes((x * 7 // 30) % 5 * 60 for x in range(2400)))" "$flate"
"$top/build-fuzz/bin/fuzz_pictureflate" -max_total_time="$flate_secs" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 "$flate" 2>&1 | tail -n 15
zips="$top/build-fuzz/corpus-ziplinks"
rm -rf "$zips" && mkdir -p "$zips"
"$top/build-fuzz/bin/fuzz_ziplinks" -seeds="$zips"
"$top/build-fuzz/bin/fuzz_ziplinks" -max_total_time="$zip_secs" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 "$zips" 2>&1 | tail -n 15
jpx="$top/build-fuzz/corpus-jpxheader"
rm -rf "$jpx" && mkdir -p "$jpx"
"$top/build-fuzz/bin/fuzz_jpxheader" -seeds="$jpx"
"$top/build-fuzz/bin/fuzz_jpxheader" -max_total_time="$jpx_secs" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -print_final_stats=1 "$jpx" 2>&1 | tail -n 15
