#pragma once
// Everything below a folder, as relative path -> content ("<dir>" for folders,
// "-> target" for links, as written): two snapshots are equal when nothing changed.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <unistd.h>

inline QMap<QString, QByteArray> snapshotOf(const QString &folder)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir root(folder);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QByteArray content;
        if (info.isSymLink()) {
            char target[4096];
            const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
            content = "-> " + QByteArray(target, n > 0 ? int(n) : 0);
        } else if (info.isDir()) {
            content = "<dir>";
        } else {
            QFile f(path);
            content = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
        }
        tree.insert(root.relativeFilePath(path), content);
    }
    return tree;
}
