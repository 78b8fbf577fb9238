#!/usr/bin/env bash
# Registers Quorvel with the desktop: its .desktop entry (so files can be opened
# with it) and the MIME types of its own documents (.qrvls, .qrvlm, .qrvle).
#   install-desktop-entry.sh [path-to-quorvel]   (default: build/bin/quorvel of this checkout)
# Installs per user into ${XDG_DATA_HOME:-~/.local/share}, or into /usr/local/share
# when run as root. Never fails: a desktop that cannot be registered with only
# costs the "Open with" entry, not the program.
set -uo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$top/build/bin/quorvel}
case $exe in /*) ;; *) exe=$(pwd)/$exe ;; esac

if [ "$(id -u)" -eq 0 ]; then
  share=/usr/local/share
else
  share=${XDG_DATA_HOME:-${HOME:-}/.local/share}
fi
if [ -z "$share" ] || [ "$share" = "/.local/share" ]; then
  echo "install-desktop-entry: no home folder; desktop entry not installed" >&2
  exit 0
fi
apps=$share/applications
mime=$share/mime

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

if ! mkdir -p "$apps" "$mime/packages" 2>/dev/null; then
  echo "install-desktop-entry: cannot create $apps or $mime; desktop entry not installed" >&2
  exit 0
fi

entry=$apps/quorvel.desktop
tmp=$(mktemp "$apps/.quorvel.desktop.XXXXXX") || exit 0
exec_value=$(exec_path "$exe")
while IFS= read -r line || [ -n "$line" ]; do
  if [[ $line == Exec=* ]]; then
    printf 'Exec=%s %%F\n' "$exec_value"
  else
    printf '%s\n' "$line"
  fi
done <"$top/resources/quorvel.desktop" >"$tmp"
chmod 644 "$tmp" && mv -f "$tmp" "$entry" || { rm -f "$tmp"; exit 0; }
cp -f "$top/resources/mime/quorvel-mime.xml" "$mime/packages/quorvel-mime.xml" 2>/dev/null || true

if command -v update-mime-database >/dev/null 2>&1; then
  update-mime-database "$mime" >/dev/null 2>&1 || echo "install-desktop-entry: update-mime-database failed" >&2
fi
if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database "$apps" >/dev/null 2>&1 || echo "install-desktop-entry: update-desktop-database failed" >&2
fi
echo "install-desktop-entry: $entry"
exit 0
