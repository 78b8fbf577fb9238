/*
 * Counts the Qt objects that can be reached from the application and reads the process's resident
 * memory, then words both as report lines. reportLines drives it: liveObjects walks the object
 * trees, and the summary and object lines are made from its result. The pointers are not owned and
 * hold only until an object is deleted, so they are used at once, on the main thread where the
 * widgets live.
 */
#include "windows/diagnostics/modMemoryReport.h"

#include <QApplication>
#include <QFile>
#include <QSet>
#include <QWidget>
#include <QWindow>

namespace modMemoryReport {

QString summaryLine(qint64 objects, quint64 bytes)
{
    // Binary megabytes: 1572864 bytes give 1.5, printed as "1.50MB".
    const double megabytes = static_cast<double>(bytes) * (1.0 / 1024) * (1.0 / 1024);
    return QString::number(objects) + QStringLiteral(" objects - ") + QString::number(megabytes, 'f', 2) +
           QStringLiteral("MB");
}

QString objectLine(qint64 index, const QObject &object)
{
    return QStringLiteral("   ") + QString::number(index) + QStringLiteral(" >> ") +
           QString::fromLatin1(object.metaObject()->className()) + QStringLiteral(" >> ") + object.objectName();
}

quint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    // A /proc file tells no size: read it whole.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            // From "VmRSS:", a tab and "5120 kB", mid(6) drops the label and simplified the outer
            // white space, leaving "5120" and "kB"; the result is 5242880. A missing or unreadable
            // number gives 0.
            const QList<QByteArray> parts = line.mid(6).simplified().split(' ');
            bool ok = false;
            const quint64 kilobytes = parts.value(0).toULongLong(&ok);
            return ok ? kilobytes * 1024 : 0;
        }
    }
    return 0;
}

std::vector<const QObject *> liveObjects()
{
    std::vector<const QObject *> found;
    QSet<const QObject *> seen;
    std::vector<const QObject *> pending;
    const auto push = [&](const QObject *object) {
        // Marked as seen when pushed, not when popped: a dialog with a parent is both a top-level
        // widget and a child, and would otherwise be queued twice.
        if (object && !seen.contains(object)) {
            seen.insert(object);
            pending.push_back(object);
        }
    };
    push(QCoreApplication::instance());
    for (const QWidget *widget : QApplication::topLevelWidgets())
        push(widget);
    for (const QWindow *window : QGuiApplication::allWindows())
        push(window);
    while (!pending.empty()) {
        // Taken from the back, so the walk goes deep first and visits the last child pushed before
        // its siblings.
        const QObject *object = pending.back();
        pending.pop_back();
        found.push_back(object);
        for (const QObject *child : object->children())
            push(child);
    }
    return found;
}

QStringList reportLines(bool listObjects)
{
    const std::vector<const QObject *> objects = liveObjects();
    QStringList lines{summaryLine(static_cast<qint64>(objects.size()), residentBytes())};
    if (listObjects) {
        for (size_t i = 0; i < objects.size(); ++i)
            lines.append(objectLine(static_cast<qint64>(i), *objects[i]));
    }
    return lines;
}

}  // namespace modMemoryReport
