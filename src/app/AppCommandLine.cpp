/*
 * Sorts the start arguments into the debug switch, absolute document paths and unknown options in
 * a single pass.
 */
#include "app/AppCommandLine.h"

#include <QFileInfo>

AppCommandLine AppCommandLine::read(const QStringList &arguments)
{
    AppCommandLine line;
    bool optionsEnded = false;
    // A lone "-" fails the size test and counts as a document; an empty argument is dropped.
    for (const QString &arg : arguments.mid(1)) {
        if (!optionsEnded && arg == "--")
            optionsEnded = true;
        else if (!optionsEnded && arg == "--debug")
            line.debug = true;
        else if (!optionsEnded && arg.startsWith('-') && arg.size() > 1)
            line.unknownOptions.append(arg);
        else if (!arg.isEmpty())
            line.documents.append(QFileInfo(arg).absoluteFilePath());
    }
    return line;
}
