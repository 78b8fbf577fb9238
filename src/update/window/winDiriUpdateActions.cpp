// What the window's buttons start: the installer's download, skipping a version,
// cancelling, and the window manager's close. Until the download is built, the
// download and the skip only say so in the log; Cancel ends the window.
#include "update/window/DiriUpdateWindow.h"

#include "foundation/modDebug.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

void DiriUpdateWindow::HandleOKButton()
{
    modDebug::debug(QStringLiteral("DiriUpdateWindow.HandleOKButton - the installer download is not built yet"));
}

void DiriUpdateWindow::btnSkipVersion_Action()
{
    modDebug::debug(QStringLiteral("DiriUpdateWindow.btnSkipVersion_Action - skipping is not built yet"));
}

void DiriUpdateWindow::Cancel()
{
    mCurrentStage = Stage::Cancelled;
    mSelectedUpdate.reset();
    mTimeout->stop();
    closeWindow();
}

void DiriUpdateWindow::CancelClose() { Cancel(); }

void DiriUpdateWindow::ShowError(const QString &message)
{
    modDebug::debug(QStringLiteral("DiriUpdateWindow.ShowError - ") + message);
}

void DiriUpdateWindow::tmrTimeout_Action() {}
