#pragma once
// An open that may take seconds (a file of millions of objects) runs on a thread of its
// own while the event loop goes on; after a moment a dialog names the file with a busy
// bar and Cancel, so the program never stops answering and the user can give up on it.
#include <QString>

#include <atomic>
#include <functional>

namespace modDocumentOpening {

// How long the open runs before the dialog shows (so quick ones show none).
constexpr int kDialogAfterMs = 400;

// Runs `work` on a thread of its own, this thread's event loop running meanwhile, the
// dialog (`title`, `label`) shown after kDialogAfterMs and modal to the program. Cancel
// sets the stop `work` is given and waits for it to end: it must end soon once told
// (a stopped open is refused memory). Work that has not ended a grace after its stop
// (modWrittenOffWork::graceMs, about a second) is written off: nobody waits for it, and
// should it ever end, whatever it made stays its own. So `work` must own all it
// touches (the caller's results through shared state it holds), never the caller's
// stack. False when cancelled (`*writtenOff` then tells whether the work was written
// off), whatever work did; otherwise what work threw is thrown here.
bool runWithCancel(const QString &title, const QString &label,
                   const std::function<void(const std::atomic<bool> &stop)> &work, bool *writtenOff = nullptr);

}  // namespace modDocumentOpening
