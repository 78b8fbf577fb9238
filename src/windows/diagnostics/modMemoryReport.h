#pragma once
// The debug window's "Memory" report. C++ keeps no statistics of live objects, so the
// figures are the process's resident memory and the Qt objects reachable from the
// application (its own children, every top-level widget and window, and theirs).
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace modMemoryReport {

// "N objects - 12.34MB": N plain digits, then the bytes in MB with two decimals.
QString summaryLine(qint64 objects, quint64 bytes);
// "   i >> ClassName >> objectName".
QString objectLine(qint64 index, const QObject &object);

// VmRSS of /proc/self/status in bytes; 0 when it cannot be read.
quint64 residentBytes();
// The reachable Qt objects, each once.
std::vector<const QObject *> liveObjects();

// The report: the summary, then with listObjects one line per object counted.
QStringList reportLines(bool listObjects);

}  // namespace modMemoryReport
