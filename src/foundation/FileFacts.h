#pragma once
#include <QDateTime>
#include <QString>

// What the file-drop timer and the drop pad ask of the file system about a file.
// Behind an interface because a file's creation date cannot be set by a test.
class FileFacts {
public:
    virtual ~FileFacts() = default;
    virtual bool exists(const QString &path) const = 0;
    virtual bool isFolder(const QString &path) const = 0;
    // Invalid when the file system keeps no such date.
    virtual QDateTime created(const QString &path) const = 0;
    virtual QDateTime modified(const QString &path) const = 0;
};

// The real file system. Where the file system keeps no birth time (tmpfs, some
// network mounts) the creation date falls back to the modification date.
class DiskFileFacts final : public FileFacts {
public:
    bool exists(const QString &path) const override;
    bool isFolder(const QString &path) const override;
    QDateTime created(const QString &path) const override;
    QDateTime modified(const QString &path) const override;
};
