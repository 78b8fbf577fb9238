#pragma once
// What the fuzzers' seed writers share.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace fuzzseeds {

inline void writeSeed(const QDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir.filePath(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

}  // namespace fuzzseeds
