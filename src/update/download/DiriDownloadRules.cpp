#include "update/download/DiriDownloadRules.h"

#include "update/DiriLocale.h"
#include "update/DiriUpdateChecker.h"
#include "update/DiriVersions.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Diri {

ProgressRange ScaleProgress(qint64 received, qint64 total)
{
    if (total > 1000) {
        const qint64 unit = total / 1000;
        return {received / unit, total / unit};
    }
    return {received, total};
}

namespace {

// "the server ... later" as "The server ... later."
QString sentence(const QString &reason)
{
    QString text = reason.trimmed();
    if (text.isEmpty())
        return text;
    text[0] = text.at(0).toUpper();
    if (!text.endsWith(QLatin1Char('.')) && !text.endsWith(QLatin1Char('!')) && !text.endsWith(QLatin1Char('?')))
        text.append(QLatin1Char('.'));
    return text;
}

QString withReason(const QString &message, const QString &reason)
{
    const QString why = sentence(reason);
    return why.isEmpty() ? message : message + QLatin1Char('\n') + why;
}

}  // namespace

QString TransferErrorMessage(qint64 number, const QString &reason)
{
    return withReason(DiriLocale::kGenericErrorMessage() + QStringLiteral("  (") + QString::number(number) +
                          QStringLiteral(")"),
                      reason);
}

QString ErrorMessageWithReason(const QString &reason) { return withReason(DiriLocale::kGenericErrorMessage(), reason); }

QString StatusReason(qint64 status)
{
    if (status >= 300 && status < 400)
        return QStringLiteral("the server sent a redirection (HTTP %1) where the installer should be").arg(status);
    if (status == 401 || status == 403)
        return QStringLiteral("the server refuses to give the installer (HTTP %1)").arg(status);
    if (status == 404 || status == 410)
        return QStringLiteral("the server has no installer at this address (HTTP %1)").arg(status);
    if (status >= 500)
        return QStringLiteral("the server failed to give the installer (HTTP %1); try again later").arg(status);
    return QStringLiteral("the server answered HTTP %1 instead of giving the installer").arg(status);
}

bool DigestsMatch(const QString &a, const QString &b)
{
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

QString DownloadFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir() && QDir::cleanPath(desktop) != QDir::cleanPath(QDir::homePath()))
        return desktop;
    return QDir::homePath();
}

namespace {

bool isPlainName(const QString &name)
{
    if (name.trimmed().isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return false;
    return true;
}

// ".deb" of "setup.deb"; nothing for a name that starts with its only dot or whose
// suffix holds anything but letters and digits.
QString extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1 || name.size() - dot > 9)
        return {};
    const QString suffix = name.mid(dot + 1);
    for (const QChar c : suffix)
        if (c > QChar(0x7f) || !c.isLetterOrNumber())
            return {};
    return QLatin1Char('.') + suffix;
}

}  // namespace

QString PlainFileName(const QString &fileName, const QString &product, const QString &version)
{
    const qsizetype cut = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const QString last = fileName.mid(cut + 1);
    if (isPlainName(last))
        return last;
    const QString fallback = product.trimmed() + QLatin1Char('-') + version.trimmed() + QStringLiteral("-update");
    return (isPlainName(fallback) ? fallback : QStringLiteral("update")) + extensionOf(last);
}

QString SuggestedDownloadPath(const QString &fileName, const QString &product, const QString &version)
{
    return QDir(DownloadFolder()).filePath(PlainFileName(fileName, product, version));
}

bool MaySkip(const QString &runningVersion, const QString &minimumRequired)
{
    if (minimumRequired.isEmpty())
        return true;
    return VersionToDouble(runningVersion) >= VersionToDouble(minimumRequired);
}

QString CannotSkipMessage(const QString &minimumRequired)
{
    return DiriLocale::kCannotSkipVersionsMessage().replace(QStringLiteral("<<Version>>"), minimumRequired);
}

bool CancelQuitsProgram(const UpdateChecker &checker)
{
    return checker.QuitOnCancelIfRequired && checker.Result() == UpdateChecker::kRequiredUpdateOffered;
}

}  // namespace Diri
