#pragma once
// The document types and the "Which PDF ?" question, as the shell reaches them.
#include "foundation/roles/ifFileOpeningRole.h"

class clsFileOpeningRole : public ifFileOpeningRole {
public:
    void registerDocumentTypes() override;
    // Each question runs on a dialog of its own, so no answer carries over.
    qint64 askWhich() override;
};
