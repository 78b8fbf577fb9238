#pragma once
// What one copy of a file's layers into a new document costs the calling thread: the
// measure of the work a main thread must not do for a file of many layers.
#include "OtherThreadsWork.h"
#include "platform/pdflib/PdfDocument.h"

#include <QString>

namespace support {

// The calling thread's processor time of the copy; `copied`: the layers the new
// document then has.
inline double layerCopyCpuSeconds(const QString &path, int *copied = nullptr)
{
    const pdflib::Document source = pdflib::Document::open(path.toStdString());
    pdflib::Document work = pdflib::Document::create();
    const double before = thisThreadCpuSeconds();
    work.importLayersOf(source);
    const double cpu = thisThreadCpuSeconds() - before;
    if (copied)
        *copied = work.layerCount();
    return cpu;
}

}  // namespace support
