#pragma once
// A file whose open keeps megabytes (its cross-reference) and draws nothing: pages of no
// content and 100,000 small objects that nothing uses. Set the process budget to 64
// times keptByOpen() and the file is one costly to hold open (PdfOpenCost.h).
#include "MainThreadReadWatch.h"
#include "ProcessBudgetOf.h"
#include "fixtures/PdfFixtures.h"
#include "pdf/FileStamp.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfOpenCost.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

inline void writeCostlyFile(const QString &path, int pages)
{
    std::string kids;
    for (int i = 0; i < pages; ++i)
        kids += std::to_string(3 + i) + " 0 R ";
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>"};
    for (int i = 0; i < pages; ++i)
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
    for (int i = 0; i < 100000; ++i)
        objects.push_back(std::to_string(i));
    PdfFixture::writeRaw(path, objects);
}

// What an open of the file keeps (measured as one held against a tiny budget).
inline int64_t keptByOpen(const QString &path)
{
    const ProcessBudgetOf tiny(int64_t(1) << 20);
    const support::TestsOwnRead ownRead;
    return pdflib::Document::open(path.toStdString()).heldOfBudget();
}

// The file written, and the process budget set to 16 times what its open keeps for as
// long as this lives: its version is then one costly to hold open (its open measured
// under that budget), and not held against the budget.
class CostlyFileUnderBudget {
public:
    CostlyFileUnderBudget(const QString &path, int pages)
        : mKept((writeCostlyFile(path, pages), keptByOpen(path))), mBudget(16 * mKept)
    {
        (void)keptByOpen(path);
        mStamp = FileStamp::of(path);
    }
    // The version as written, known now as one costly to hold open.
    bool ready() const { return mKept > 0 && mStamp && pdflib::opensCostly(mStamp->version()); }
    const std::optional<FileStamp> &stamp() const { return mStamp; }

private:
    const int64_t mKept;
    const ProcessBudgetOf mBudget;
    std::optional<FileStamp> mStamp;
};

}  // namespace testsupport
