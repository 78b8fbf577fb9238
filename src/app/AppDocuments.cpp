#include "app/App.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifDocumentFilesRole.h"
#include "app/clsFileDropTimer.h"

// A document handed over by the desktop (command line, file-open event). Only
// the name is looked at; the control window and the coordinator check the rest.
void App::Event_OpenDocument(const QString &path)
{
    if (!mOpenDone) {
        // Before the open event has run there is no preferences store and no
        // control window: keep the file until start-up has got that far.
        mEarlyDocuments.append(path);
        return;
    }
    if (path.endsWith(".qrvls", Qt::CaseInsensitive)) {
        try {
            modRoles::get<ifDocumentFilesRole>().settingsLoadFromFile(path);
        } catch (const std::exception &e) {
            Event_UnhandledException("std::exception", QString("loading settings: ") + e.what());
        }
        return;
    }
    if (path.endsWith(".qrvlm", Qt::CaseInsensitive)) {
        // A page map pairs the pages of the documents being compared: one handed over
        // with them waits until they are open.
        const auto load = [this, path] {
            try {
                modRoles::get<ifDocumentFilesRole>().pageMapLoadFromFile(path);
            } catch (const std::exception &e) {
                Event_UnhandledException("std::exception", QString("loading a page map: ") + e.what());
            }
        };
        if (dropTimer().isCounting())
            dropTimer().afterHandOver(load);
        else
            load();
        return;
    }
    if (path.endsWith(".pdf", Qt::CaseInsensitive) || path.endsWith(".ai", Qt::CaseInsensitive))
        dropTimer().addFolderItem(path);
}
