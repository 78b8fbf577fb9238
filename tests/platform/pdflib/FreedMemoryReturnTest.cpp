// What a large document's open or close frees goes back to the system, on the heap the
// program runs on (test_pdflib_program_heap: jemalloc, asked through mallctl) and on
// the C library's (test_pdflib). The library's objects are small: what they free stays
// scattered in the heap that took them until the heap is asked to hand it back.
#include "Patience.h"
#include "ResidentBytes.h"
#include "Watchdog.h"
#include "platform/pdflib/context/PdfDocumentBudget.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int64_t kMB = int64_t(1) << 20;

}  // namespace

#ifdef QUORVEL_PROGRAM_HEAP
TEST(FreedMemoryReturn, TheseTestsRunOnTheProgramsHeap)
{
    EXPECT_NE(dlsym(RTLD_DEFAULT, "mallctl"), nullptr) << "the program's heap is not the one in use";
}
#endif

TEST(FreedMemoryReturn, WhatALargeOpenFreedLeavesTheProcessResident)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators keep what is freed for themselves";
#endif
    constexpr int64_t kFreed = 64 * kMB;
    constexpr size_t kBlock = 96;  // as the library's objects are
    std::vector<void *> blocks;
    void *pin = nullptr;
    const int64_t before = testsupport::residentBytes();
    // Taken on a thread of its own, as an open takes them; a block taken after them
    // keeps the heap from giving their pages back by itself as they are freed.
    std::thread([&] {
        blocks.reserve(size_t(kFreed / int64_t(kBlock)));
        for (int64_t n = 0; n < kFreed; n += int64_t(kBlock)) {
            void *p = std::malloc(kBlock);
            ASSERT_NE(p, nullptr);
            std::memset(p, 1, kBlock);
            blocks.push_back(p);
        }
        pin = std::malloc(kBlock);
    }).join();
    for (void *p : blocks)
        std::free(p);
    std::vector<void *>().swap(blocks);

    EXPECT_TRUE(pdflib::detail::returnFreedMemory(kFreed)) << "the heap did not take the request";
    // At once; but jemalloc passes over a request that finds its own thread handing the
    // same arena's pages back, which it ends within its time (cmake/ProgramHeap.cpp).
    EXPECT_TRUE(testsupport::pollUntil([&] { return testsupport::residentBytes() - before < kFreed / 8; },
                                       testsupport::patient(std::chrono::seconds(3))))
        << "the freed pages stayed resident";
    std::free(pin);
    EXPECT_FALSE(pdflib::detail::returnFreedMemory(kMB)) << "a small free is left to the heap";
}
