#!/usr/bin/env bash
# The set-up's desktop entry goes to the data folder of the user running it (root too),
# points at the given program, and a run with nothing to change prints nothing.
#   desktop_entry_test.sh <path of install-desktop-entry.sh>
set -euo pipefail
script=$1
home=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-entry-XXXXXX")
trap 'rm -rf "$home"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
install() { env -u XDG_DATA_HOME HOME="$home" "$@" bash "$script" "/opt/my apps/quorvel" 2>&1; }

first=$(install)
entry=$home/.local/share/applications/quorvel.desktop
[ -f "$entry" ] || fail "no entry at $entry; it said: $first"
grep -qxF 'Exec="/opt/my apps/quorvel" %F' "$entry" || fail "wrong $(grep '^Exec=' "$entry")"
[ -f "$home/.local/share/mime/packages/quorvel-mime.xml" ] || fail "no MIME types installed"
[ -f "$home/.local/share/icons/hicolor/128x128/apps/quorvel.png" ] || fail "no icon installed"

second=$(install)
[ -z "$second" ] || fail "a second run with nothing to change said: $second"

# An absolute XDG_DATA_HOME is the place; a relative one is ignored.
install XDG_DATA_HOME="$home/data" >/dev/null
[ -f "$home/data/applications/quorvel.desktop" ] || fail "XDG_DATA_HOME not used"
[ -z "$(install XDG_DATA_HOME=relative/data)" ] || fail "a relative XDG_DATA_HOME was used"
[ ! -e relative ] || fail "made a folder relative to the working folder"
echo "desktop entry: per user, quiet when unchanged"
