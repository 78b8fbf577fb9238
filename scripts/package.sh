#!/usr/bin/env bash
# Builds the Debian package of a built tree and checks it: its files listed and
# lintian's verdict (any error fails; warnings are printed).
#   package.sh [build-dir]   (default: build)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$top/${1:-build}
rm -f "$dir"/quorvel_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/quorvel_*.deb)
listing=$(dpkg-deb -c "$deb")
printf '%s\n' "$listing" | grep -v '/usr/share/quorvel/ButtonPDFs/.'
for f in usr/bin/quorvel usr/lib/quorvel/libOstrel.so usr/lib/quorvel/libVeskin.so usr/lib/quorvel/libqv_pdflib.so \
         usr/share/quorvel/ButtonPDFs/Back.pdf usr/share/applications/quorvel.desktop \
         usr/share/mime/packages/quorvel-mime.xml usr/share/icons/hicolor/128x128/apps/quorvel.png; do
  grep -q " \./$f\$" <<<"$listing" || { echo "package.sh: $f is not in $deb" >&2; exit 1; }
done
dpkg-deb -f "$deb" Package Version Depends
# The program's heaps are jemalloc's (cmake/Quorvel.cmake): the package must bring it.
dpkg-deb -f "$deb" Depends | grep -q 'libjemalloc2' || { echo "package.sh: $deb does not depend on libjemalloc2" >&2; exit 1; }
status=0
said=$(lintian --fail-on error "$deb" 2>&1) || status=$?
# (As root it also says that it would rather not run as root.)
printf '%s\n' "$said" | grep -v 'running with root privileges' || true
[ "$status" -eq 0 ] || { echo "package.sh: lintian found errors in $deb" >&2; exit 1; }
echo "package: $deb"
