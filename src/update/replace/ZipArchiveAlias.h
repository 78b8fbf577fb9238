#pragma once
// unzip and zipinfo read the file name of the archive they are given as a pattern
// ("*", "?", "[...]") and open whatever archive it matches, several when it matches
// several. An archive whose name holds such a sign is given to them as a link of a
// plain name in a private folder, made for as long as the alias lives.
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace Diri {

class ArchiveAlias {
public:
    // archive: an absolute path.
    explicit ArchiveAlias(const QString &archive);
    // What to give the tools; empty when the name needs an alias that could not be made.
    QString path() const { return mPath; }

private:
    std::unique_ptr<QTemporaryDir> mFolder;
    QString mPath;
};

}  // namespace Diri
