#pragma once
// Texts that a replacement script receives: every name and path becomes one shell word,
// so a blank, a quote or a line break in it can never split or end a command.
#include <QString>
#include <QStringList>

namespace Diri {

// 'text', each ' inside written as '\'' (a POSIX shell reads the word back unchanged).
QString ShellQuote(const QString &text);
// The shell word of a path without the "/" characters at its end ("/" alone gives '').
QString ShellPathQuote(const QString &nativePath);
// One line "name[i]='element'\n" per element; the empty text for an empty list.
QString ArrayToShellScript(const QStringList &list, const QString &name);
// The text with the first occurrence of placeholder replaced (the others stay).
QString ReplaceFirst(const QString &text, const QString &placeholder, const QString &value);
// Every CR LF, lone CR and lone LF becomes one LF.
QString ToUnixLineEndings(const QString &text);

}  // namespace Diri
