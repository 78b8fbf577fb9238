/*
 * Holds the bash program that replaces the installed copy, as one raw string whose @@ placeholders
 * FillLinuxScript fills. The script waits for the old process, renames old items aside with a time
 * stamp, moves the new ones in, then deletes the renamed ones and starts the new executable.
 * ASIDE_DONE and MOVED_IN record the moves that worked, and the restore branch works back from
 * those two lists. The exit code is 1 when the program never ended, 2 after a failed move and 0
 * after a replacement.
 */
#include "LinuxScriptTemplate.h"

namespace Diri {

// The script runs on after the program has quit. It changes nothing until the program
// has ended (the PID file gone and the process over), gives up unchanged after the
// bound, and on any failed move puts back everything it moved before starting the old
// copy again. Moves use "mv -T", so a name that meets a folder never lands inside it.
QString LinuxScriptTemplate()
{
    // The text must begin right behind the opening parenthesis, since the system looks for #! in
    // the first two bytes. Names and paths have no quotes here because FillLinuxScript passes them
    // through its quoting functions. The wait counts ticks of 0.2 s, so 30 seconds make 150 ticks,
    // with a log line at every fifth. An old executable with a different name is set aside and
    // later deleted too. On restore the new items go back first, which frees the names the old
    // ones need. The temporary folder is removed last because the script itself lies in it.
    return QStringLiteral(R"SCRIPT(#!/bin/bash
# Swaps the installed program for its new version once the running copy has ended,
# then starts the new version. Every step goes to the system log.

log_cmd() {
    /usr/bin/logger -t "Diri Update Script" -- "$@" 2>/dev/null
    echo "$@"
}

APP_NAME=@@APP_NAME@@
APP_PARENT=@@APP_PARENT@@
APP_VERSION=@@APP_VERSION@@
NEW_APP_NAME=@@NEW_APP_NAME@@
NEW_APP_PARENT=@@NEW_APP_PARENT@@
TEMP_FOLDER_PATH=@@TEMP_FOLDER@@
PID_FILE=@@PID_FILE_PATH@@
APP_PID=@@APP_PID@@
WAIT_SECONDS=@@WAIT_SECONDS@@

NEW_APP_OTHER_UB=@@NEW_APP_OTHER_UB@@
NEW_APP_OTHER_NAME=()
@@NEW_APP_OTHER_ARRAY@@

STAMP=$(date +%Y%m%d%H%M%S)

log_cmd "STARTING UPDATE OF $APP_NAME $APP_VERSION"

# A process that has ended but not yet been reaped still answers kill -0.
still_running() {
    [ -e "$PID_FILE" ] && return 0
    kill -0 "$APP_PID" 2>/dev/null || return 1
    ! grep -q '^State:[[:space:]]*Z' "/proc/$APP_PID/status" 2>/dev/null
}

ticks=0
while still_running; do
    if [ "$ticks" -ge $((WAIT_SECONDS * 5)) ]; then
        log_cmd 'ERROR: Could not update app, it never quit'
        exit 1
    fi
    if [ $((ticks % 5)) -eq 0 ]; then
        log_cmd "Checking to see if process $APP_PID or $PID_FILE exists, $((WAIT_SECONDS - ticks / 5))"
    fi
    sleep 0.2
    ticks=$((ticks + 1))
done

start_app() {
    (cd "$APP_PARENT" && exec /usr/bin/nohup "$1" >/dev/null 2>&1 &)
}

exists() {
    [ -e "$1" ] || [ -L "$1" ]
}

# The old copy's items that the new version brings again, its executable first.
declare -A SEEN
ASIDE=()
for name in "$APP_NAME" "$NEW_APP_NAME" "${NEW_APP_OTHER_NAME[@]}"; do
    if [ -z "${SEEN[$name]}" ]; then
        SEEN[$name]=1
        ASIDE+=("$name")
    fi
done
INCOMING=("$NEW_APP_NAME" "${NEW_APP_OTHER_NAME[@]}")

PROCEED=1
ASIDE_DONE=()
MOVED_IN=()

for name in "${ASIDE[@]}"; do
    exists "$APP_PARENT/$name" || continue
    log_cmd "Renaming old item $name to $name-$STAMP"
    if exists "$APP_PARENT/$name-$STAMP" || ! mv -T -- "$APP_PARENT/$name" "$APP_PARENT/$name-$STAMP"; then
        log_cmd "Could not rename old item $name to $name-$STAMP"
        PROCEED=0
        break
    fi
    ASIDE_DONE+=("$name")
done

if [ $PROCEED == 1 ]; then
    for name in "${INCOMING[@]}"; do
        log_cmd "Moving new item $NEW_APP_PARENT/$name to folder $APP_PARENT"
        if ! mv -T -- "$NEW_APP_PARENT/$name" "$APP_PARENT/$name"; then
            log_cmd "Could not move in new item $name"
            PROCEED=0
            break
        fi
        MOVED_IN+=("$name")
    done
fi

if [ $PROCEED != 1 ]; then
    log_cmd 'Attempting to restore old application and launch it'
    for name in "${MOVED_IN[@]}"; do
        mv -T -- "$APP_PARENT/$name" "$NEW_APP_PARENT/$name" || log_cmd "Could not move back $name"
    done
    for name in "${ASIDE_DONE[@]}"; do
        mv -T -- "$APP_PARENT/$name-$STAMP" "$APP_PARENT/$name" || log_cmd "Could not restore $name"
    done
    if [ -x "$APP_PARENT/$APP_NAME" ]; then
        log_cmd "Starting old application at $APP_PARENT/$APP_NAME"
        start_app "$APP_PARENT/$APP_NAME"
    fi
    exit 2
fi

for name in "${ASIDE_DONE[@]}"; do
    log_cmd "Removing old item $name-$STAMP"
    rm -rf -- "$APP_PARENT/$name-$STAMP"
done

log_cmd "Starting new application at $APP_PARENT/$NEW_APP_NAME"
start_app "$APP_PARENT/$NEW_APP_NAME"

if [ -n "$TEMP_FOLDER_PATH" ] && [ -d "$TEMP_FOLDER_PATH" ]; then
    log_cmd 'Removing temp folder'
    rm -rf -- "$TEMP_FOLDER_PATH"
fi
exit 0
)SCRIPT");
}

}  // namespace Diri
