#!/usr/bin/env bash
# Sets up, builds and starts Quorvel. Arguments are handed on: quorvel [PDF1 [PDF2]]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install-deps.sh"
bash "$top/scripts/install-desktop-entry.sh" "$top/build/bin/quorvel" || true
bash "$top/scripts/build.sh" build
exec "$top/build/bin/quorvel" "$@"
