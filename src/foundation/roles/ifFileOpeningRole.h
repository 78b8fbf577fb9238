#pragma once
// The document types and the "Which PDF ?" question, as the shell reaches them.
#include "foundation/modDebug.h"

#include <QtGlobal>

class ifFileOpeningRole {
public:
    virtual ~ifFileOpeningRole() = default;

    // FileTypes._Initialize: the table of document types, built once at start-up.
    virtual void registerDocumentTypes() {}
    // winFileDropAsk.askWhich: 1 PDF 1, 2 PDF 2, 0 Cancel. Stand-in: Cancel.
    virtual qint64 askWhich()
    {
        modDebug::debug("Roles - not built yet: the \"Which PDF ?\" question");
        return 0;
    }
};
