#pragma once
// What the user sees of a document that takes long to open: the coordinator tells when
// such an open begins and when it has ended; the window layer shows it (a dialog after a
// moment, with Cancel and the Quit key). The stand-in shows nothing: a run without
// windows waits for the open as it is.
#include <QString>
#include <QtGlobal>

#include <functional>

class ifDocumentOpeningRole {
public:
    virtual ~ifDocumentOpeningRole() = default;

    // PDF `pdfNum` (1 or 2) is being opened from `fileName`; `cancel` gives the open up
    // (the slot keeps what it had). Called once per open, on the main thread.
    virtual void openingBegun(qint64 pdfNum, const QString &fileName, std::function<void()> cancel)
    {
        (void)pdfNum, (void)fileName, (void)cancel;
    }
    // That open has ended, however it ended.
    virtual void openingEnded(qint64 pdfNum) { (void)pdfNum; }
};
