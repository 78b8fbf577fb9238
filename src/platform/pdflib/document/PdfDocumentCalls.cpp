/*
 * Counts per thread and never resets, so work is measured between two readings.
 */
#include "platform/pdflib/document/PdfDocumentCalls.h"

namespace pdflib::detail {

namespace {
thread_local int64_t tCalls = 0;
}  // namespace

int64_t documentCallsOnThisThread() { return tCalls; }

void countDocumentCall() { ++tCalls; }

}  // namespace pdflib::detail
