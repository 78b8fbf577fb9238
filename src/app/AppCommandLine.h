#pragma once
#include <QStringList>

// What the program was started with: "--debug" switches debug mode on, every other
// argument is a document (made absolute); after "--" every argument is a document,
// so a file whose name starts with "-" can be opened too. Unknown options are
// reported in unknownOptions and otherwise ignored.
struct AppCommandLine {
    bool debug = false;
    QStringList documents;
    QStringList unknownOptions;

    // arguments as QCoreApplication::arguments() gives them (the program first).
    static AppCommandLine read(const QStringList &arguments);
};
