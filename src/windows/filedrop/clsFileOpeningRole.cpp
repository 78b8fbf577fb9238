/*
 * Passes the file-opening role's two calls on to FileTypes and to a fresh winFileDropAsk.
 */
#include "windows/filedrop/clsFileOpeningRole.h"
#include "foundation/FileTypes.h"
#include "windows/filedrop/winFileDropAsk.h"

void clsFileOpeningRole::registerDocumentTypes()
{
    FileTypes::_Initialize();
}

qint64 clsFileOpeningRole::askWhich()
{
    winFileDropAsk dialog;
    return dialog.askWhich();
}
