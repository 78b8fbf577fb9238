#pragma once
// The process memory budget set for one test, and the one before it back after.
#include "platform/pdflib/PdfMemory.h"

#include <cstdint>

class ProcessBudgetOf {
public:
    explicit ProcessBudgetOf(int64_t bytes) : mBefore(pdflib::processMemoryBudget())
    {
        pdflib::setProcessMemoryBudget(bytes);
    }
    ~ProcessBudgetOf() { pdflib::setProcessMemoryBudget(mBefore); }
    ProcessBudgetOf(const ProcessBudgetOf &) = delete;
    ProcessBudgetOf &operator=(const ProcessBudgetOf &) = delete;

private:
    const int64_t mBefore;
};
