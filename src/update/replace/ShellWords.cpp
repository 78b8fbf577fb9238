#include "ShellWords.h"

namespace Diri {

QString ShellQuote(const QString &text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QString ShellPathQuote(const QString &nativePath)
{
    QString path = nativePath;
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return ShellQuote(path);
}

QString ArrayToShellScript(const QStringList &list, const QString &name)
{
    QString out;
    for (qsizetype i = 0; i < list.size(); ++i)
        out += name + QLatin1Char('[') + QString::number(i) + QStringLiteral("]=") + ShellQuote(list.at(i))
               + QLatin1Char('\n');
    return out;
}

QString ReplaceFirst(const QString &text, const QString &placeholder, const QString &value)
{
    const qsizetype at = text.indexOf(placeholder);
    if (at < 0 || placeholder.isEmpty())
        return text;
    QString out = text;
    out.replace(at, placeholder.size(), value);
    return out;
}

QString ToUnixLineEndings(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

}  // namespace Diri
