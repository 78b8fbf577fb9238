#pragma once
// The dialog of a document that takes long to open: after a moment it names the file with
// a busy bar and Cancel, modal to the program, so the user sees why the program waits and
// can give up on it; the Quit key quits from it.
#include "foundation/roles/ifDocumentOpeningRole.h"

#include <map>
#include <memory>

class QProgressDialog;
class QShortcut;

class clsOpeningDialogs : public ifDocumentOpeningRole {
public:
    // How long an open runs before its dialog shows (quick ones show none).
    static constexpr int kShowAfterMs = 400;

    clsOpeningDialogs();
    ~clsOpeningDialogs() override;

    void openingBegun(qint64 pdfNum, const QString &fileName, std::function<void()> cancel) override;
    void openingEnded(qint64 pdfNum) override;

private:
    struct Shown {
        std::unique_ptr<QProgressDialog> dialog;
        std::unique_ptr<QShortcut> quit;  // goes before the dialog it belongs to
    };
    std::map<qint64, Shown> mShown;  // by PDF number
};
