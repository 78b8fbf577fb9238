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

QString TransferErrorMessage(qint64 number)
{
    return DiriLocale::kGenericErrorMessage() + QStringLiteral("  (") + QString::number(number) + QStringLiteral(")");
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

QString PlainFileName(const QString &fileName)
{
    QString name = fileName;
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    QString plain;
    for (const QChar c : name)
        if (c.category() != QChar::Other_Control && c != QChar::Null)
            plain.append(c);
    plain = plain.trimmed();
    if (plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String(".."))
        return QStringLiteral("installer");
    return plain;
}

QString SuggestedDownloadPath(const QString &fileName)
{
    return QDir(DownloadFolder()).filePath(PlainFileName(fileName));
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
