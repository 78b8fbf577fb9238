#!/usr/bin/env bash
# Sets up, builds and starts Quorvel. Arguments are handed on: quorvel [PDF1 [PDF2]]
# Says nothing when everything is in place: set-up and build speak only on a first run
# or when something goes wrong.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install-deps.sh"
bash "$top/scripts/install-desktop-entry.sh" "$top/build/bin/quorvel" || true
if [ ! -x "$top/build/bin/quorvel" ]; then
  echo "Building Quorvel in $top/build (the first build takes a few minutes)..."
fi
# Only the program and what it loads; scripts/test.sh builds the rest in the same folder.
BUILD_TARGETS=quorvel_program bash "$top/scripts/build.sh" --quiet build
exec "$top/build/bin/quorvel" "$@"
