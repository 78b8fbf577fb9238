#pragma once
// What the fuzzers' seed writers share.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdlib>
#include <cstring>

namespace fuzzseeds {

inline void writeSeed(const QDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir.filePath(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// For a fuzzer's LLVMFuzzerInitialize: run as `<fuzzer> -seeds=<folder>`, it writes its
// seeds there with `write` and ends.
inline void writeSeedsWhenAsked(int argc, char **argv, void (*write)(const QString &folder))
{
    if (argc == 2 && std::strncmp(argv[1], "-seeds=", 7) == 0) {
        write(QString::fromLocal8Bit(argv[1] + 7));
        std::exit(0);
    }
}

}  // namespace fuzzseeds
