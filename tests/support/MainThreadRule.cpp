// Every test of a program linked with this fails when its main thread read a document
// outside a read the program allows there (platform/pdflib/PdfMainThreadReads.h): a new
// read on the main thread anywhere fails a test on any machine, not only the tests that
// look for it.
#include "MainThreadReadWatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class MainThreadRule : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { mWatch.emplace(); }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        if (mWatch && mWatch->outside() > 0)
            ADD_FAILURE() << "the main thread read a document outside the reads allowed there: " << mWatch->what();
        mWatch.reset();
    }

    std::optional<support::MainThreadReadWatch> mWatch;
};

// Ahead of the result printer, so that a failure found at the test's end is told as
// the test's own.
const bool kInstalled = [] {
    ::testing::TestEventListeners &listeners = ::testing::UnitTest::GetInstance()->listeners();
    ::testing::TestEventListener *const printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(new MainThreadRule);  // the listeners own what they hold
    if (printer)
        listeners.Append(printer);
    return true;
}();

}  // namespace
