#pragma once
// A slot's file being read on a thread of its own: the slot's state while it opens.
#include "engine/coordinator/DocumentOpening.h"
#include "engine/coordinator/clsRasterizationManager.h"

#include <memory>
#include <optional>

struct clsRasterizationManager::SlotOpen {
    QString path;
    std::optional<FileStamp> stamp;  // the version asked for, taken before the read
    bool reload = false;             // the file changed on disk since the slot's document was read
    // Made on the opening thread, taken here once its end has come.
    std::shared_ptr<std::optional<SlotDocument>> opened = std::make_shared<std::optional<SlotDocument>>();
    std::unique_ptr<modDocumentOpening::Opening> opening;
    std::optional<QString> next;  // the last file asked for the slot meanwhile: opened after this one
    // The same file version asked for the other slot meanwhile: that slot takes this read
    // once it is in, rather than reading the file again on a thread of its own (a file of
    // millions of objects holds hundreds of megabytes at each read).
    std::optional<QString> otherSlotFollows;
};
