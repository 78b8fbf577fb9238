#!/usr/bin/env bash
# Registers Quorvel with the desktop of the user running it: its .desktop entry (so
# files can be opened with it) and the MIME types of its own documents (.qrvls, .qrvlm,
# .qrvle).
#   install-desktop-entry.sh [path-to-quorvel]   (default: build/bin/quorvel of this checkout)
# Installs into ${XDG_DATA_HOME:-~/.local/share}, for root too: a checkout is one
# user's, and an entry for everybody would follow whichever checkout ran last.
# Says something only when it changed something. Never fails: a desktop that cannot be
# registered with only costs the "Open with" entry, not the program.
set -uo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$top/build/bin/quorvel}
case $exe in /*) ;; *) exe=$(pwd)/$exe ;; esac

# Relative values are invalid by the XDG rules and are ignored.
share=${XDG_DATA_HOME:-}
case $share in /*) ;; *) share= ;; esac
if [ -z "$share" ]; then
  case ${HOME:-} in
    /?*) share=$HOME/.local/share ;;
    *) echo "install-desktop-entry: no home folder; desktop entry not installed" >&2; exit 0 ;;
  esac
fi
apps=$share/applications
mime=$share/mime
icon=$share/icons/hicolor/128x128/apps/quorvel.png

# The Exec key quotes the path when it holds anything but plain characters
# (desktop entry rules: \ " ` $ escaped inside quotes, then \ doubled once more).
exec_path() {
  local p=$1
  if [[ $p =~ ^[A-Za-z0-9/._+-]+$ ]]; then
    printf '%s' "$p"
    return
  fi
  p=${p//\\/\\\\}
  p=${p//\"/\\\"}
  p=${p//\`/\\\`}
  p=${p//\$/\\\$}
  p="\"$p\""
  printf '%s' "${p//\\/\\\\}"
}
exec_line="Exec=$(exec_path "$exe") %F"

refresh_databases() {  # <share folder>
  if [ -d "$1/mime" ] && command -v update-mime-database >/dev/null 2>&1; then
    update-mime-database "$1/mime" >/dev/null 2>&1 || echo "install-desktop-entry: update-mime-database failed" >&2
  fi
  if [ -d "$1/applications" ] && command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database "$1/applications" >/dev/null 2>&1 || echo "install-desktop-entry: update-desktop-database failed" >&2
  fi
}

# Earlier set-ups run as root wrote one entry for everybody; it goes when it is the one
# this checkout wrote, so it no longer shadows what other users install.
system=/usr/local/share
if [ "$(id -u)" -eq 0 ] && [ "$system" != "$share" ] && [ -f "$system/applications/quorvel.desktop" ] &&
   grep -qxF -- "$exec_line" "$system/applications/quorvel.desktop"; then
  rm -f "$system/applications/quorvel.desktop" "$system/mime/packages/quorvel-mime.xml"
  refresh_databases "$system"
  echo "install-desktop-entry: removed $system/applications/quorvel.desktop (now installed per user)"
fi

entry=$apps/quorvel.desktop
wanted=$(while IFS= read -r line || [ -n "$line" ]; do
  if [[ $line == Exec=* ]]; then printf '%s\n' "$exec_line"; else printf '%s\n' "$line"; fi
done <"$top/resources/quorvel.desktop")
if [ -f "$entry" ] && [ "$(cat "$entry")" = "$wanted" ] &&
   cmp -s "$top/resources/mime/quorvel-mime.xml" "$mime/packages/quorvel-mime.xml" &&
   cmp -s "$top/resources/Icon_4_128.png" "$icon"; then
  exit 0
fi

if ! mkdir -p "$apps" "$mime/packages" 2>/dev/null; then
  echo "install-desktop-entry: cannot create $apps or $mime; desktop entry not installed" >&2
  exit 0
fi
tmp=$(mktemp "$apps/.quorvel.desktop.XXXXXX") || exit 0
printf '%s\n' "$wanted" >"$tmp"
chmod 644 "$tmp" && mv -f "$tmp" "$entry" || { rm -f "$tmp"; exit 0; }
cp -f "$top/resources/mime/quorvel-mime.xml" "$mime/packages/quorvel-mime.xml" 2>/dev/null || true
mkdir -p "${icon%/*}" 2>/dev/null && cp -f "$top/resources/Icon_4_128.png" "$icon" 2>/dev/null || true
refresh_databases "$share"
echo "install-desktop-entry: $entry"
exit 0
