#pragma once
// A document large against the process budget, and an open that waits for its room:
// for the threads that must give such a document back when another open wants it.
#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfMemory.h"
#include "ProcessBudgetOf.h"
#include "MainThreadReadWatch.h"

#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

// A one-page file of 100,000 objects at path; what an open of it holds of the budget.
inline int64_t writeLargeDocument(const QString &path)
{
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
    for (int i = 0; i < 100000; ++i)
        objects.push_back(std::to_string(i));
    PdfFixture::writeRaw(path, objects);
    const ProcessBudgetOf small(int64_t(1) << 20);
    const support::TestsOwnRead ownRead;
    return pdflib::Document::open(path.toStdString()).heldOfBudget();
}

// Such a document in a folder of its own, and a process budget with room for one copy
// of it, not two, while this lives.
class OneLargeDocument {
public:
    OneLargeDocument() : mPath(mDir.filePath("objects.pdf")), mCost(writeLargeDocument(mPath)), mRoomForOne(3 * mCost) {}
    const QString &path() const { return mPath; }
    // What an open of it holds of the budget (0: it could not be made).
    int64_t cost() const { return mCost; }

private:
    QTemporaryDir mDir;
    const QString mPath;
    const int64_t mCost;
    const ProcessBudgetOf mRoomForOne;
};

// Opens the file on this thread as a render thread does, waiting for room that another
// thread must give back, and giving up after three seconds rather than waiting for
// ever; the failure, or none.
inline std::string openWaitingForRoom(const QString &path)
{
    pdflib::Document::OpenTerms terms;
    terms.givenBackOnRequest = true;
    std::atomic<bool> stop{false};
    terms.stopped = [&stop] { return stop.load(); };
    std::thread watchdog([&] {
        for (int i = 0; i < 300 && !stop.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        stop = true;
    });
    std::string failure;
    try {
        const support::TestsOwnRead ownRead;
        const pdflib::Document doc = pdflib::Document::open(path.toStdString(), terms);
        EXPECT_GT(doc.heldOfBudget(), 0);
        EXPECT_EQ(pdflib::documentMemoryHeld(), doc.heldOfBudget());
    } catch (const pdflib::PdfError &e) {
        failure = e.what();
    }
    stop = true;
    watchdog.join();
    return failure;
}

}  // namespace testsupport
