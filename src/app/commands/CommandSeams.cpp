/*
 * Default behaviour of the two command roles: files are chosen in a Qt dialog, and files and web
 * pages are handed on to the desktop.
 */
#include "app/commands/CommandSeams.h"

#include "foundation/modDebug.h"
#include "foundation/modDesktopHandOver.h"
#include "foundation/modV4Globals.h"

#include <QFileDialog>

QString ifCommandOpenDialogRole::askOpenFile(const OpenDialogRequest &r)
{
    QFileDialog dialog(nullptr, r.title, r.initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!r.nameFilter.isEmpty())
        dialog.setNameFilter(r.nameFilter);
    // Cancelling and an empty selection look the same to the caller: an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void ifCommandLauncherRole::launchFile(const QString &path)
{
    modV4Globals::launchFile(path);
}

void ifCommandLauncherRole::openUrl(const QUrl &url)
{
    // Only the exact value 1 holds the page back.
    if (qEnvironmentVariable("QUORVEL_TEST") == QLatin1String("1")) {
        modDebug::debug(QStringLiteral("ifCommandLauncherRole.openUrl - not opened under tests: ") + url.toString());
        return;
    }
    modDesktopHandOver::openWebPage(url.toString());
}
