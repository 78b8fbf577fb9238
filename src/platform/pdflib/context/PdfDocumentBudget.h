#pragma once
// Private to the PDF layer: the memory of a document's own (its cross-reference,
// object streams and page tree), held by every context that opens it. Most files cost
// little to open and are left alone. A file whose open costs more than an eighth of the
// process budget (PdfProcessBudget.h) holds its cost there for as long as the document
// stays open, and such documents together hold at most half of it: a file of millions
// of objects takes hundreds of megabytes at each open, and every thread that opened it
// for itself would hold a copy.
//
// What an open costs is measured by the context's allocator and kept under the file's
// identity, so that the next context that opens the same file asks for room before it
// reads it. An open that asks for room and finds none asks the caches that give their
// large documents back between jobs to do so (documentRoomWanted), and waits until one
// has, or goes on when no such cache is at work (the others hold their copies for good
// or wait themselves: waiting for them could last for ever), or stops waiting when its
// caller's work is stopped.
#include <cstdint>
#include <functional>
#include <string>

namespace pdflib::detail {

// A document's hold on the budget, given back when it is destroyed (after the
// document's memory is freed). Empty for a document that costs little.
class DocumentHold {
public:
    DocumentHold() = default;
    DocumentHold(const void *holder, int64_t bytes, bool givenBackOnRequest);
    ~DocumentHold();
    DocumentHold(DocumentHold &&other) noexcept;
    DocumentHold &operator=(DocumentHold &&other) noexcept;
    DocumentHold(const DocumentHold &) = delete;
    DocumentHold &operator=(const DocumentHold &) = delete;
    int64_t bytes() const { return mBytes; }
    // Keeps `bytes` of the hold (less than it holds), giving the rest back: an open
    // holds what it needs at its peak while it reads, and what it keeps once read.
    void keepOnly(int64_t bytes);

private:
    void giveBack();
    const void *mHolder = nullptr;
    int64_t mBytes = 0;
    bool mGivenBackOnRequest = false;
};

// The cost last measured for the file known as `file`, or 0: the most an open of it
// held at once, which for a file the library repairs is far more than it keeps.
int64_t knownOpenCost(const std::string &file);
void rememberOpenCost(const std::string &file, int64_t bytes);

// The first open of a file version is measured before any other context opens it, so
// that the copies that follow know what they cost: an open of a file whose cost is not
// known yet waits while another context measures it (or until `stopped`, when given,
// says so: then stopped() is true and nothing is measured). The one that measures
// remembers the cost when it ends; one that fails leaves the next to measure. An open
// that cannot cost much (`first` false) waits for none: it remembers what it cost.
class OpenMeasure {
public:
    OpenMeasure(const std::string &file, bool first, const std::function<bool()> &stopped);
    ~OpenMeasure();
    OpenMeasure(const OpenMeasure &) = delete;
    OpenMeasure &operator=(const OpenMeasure &) = delete;
    bool measures() const { return mMeasures; }
    bool stopped() const { return mStopped; }
    // What the open cost (at its peak); remembered once the measure ends.
    void measured(int64_t bytes);

private:
    const std::string mFile;
    const bool mFirst;
    bool mMeasures = false, mStopped = false, mDone = false;
    int64_t mBytes = 0;
};
// What the last open of the file held at its peak beyond what it kept, or 0.
int64_t knownPassingCost(const std::string &file);
void rememberPassingCost(const std::string &file, int64_t bytes);
// An open of a file whose open is known to hold much for moments only (passesHigh: its
// peak far above what it keeps) waits while another context opens the same file, so that
// those moments do not come side by side: the mend of a page tree 100,000 levels deep
// reads every node before it lets them go, tens of megabytes, and every render thread,
// each thumbnail worker and the slots asked for the file at once. A file whose open keeps
// what it reads is opened side by side as before (its copies are what they are; the
// document budget bounds the large ones), unless what it keeps makes it costly
// (opensCostly, PdfOpenCost.h): a file of a million pages keeps tens of megabytes in each
// copy and holds tens more while it reads, and the thumbnails, the check's readers and
// the render thread that open it at once would each hold both. Only an open that may wait (`stopped` given)
// waits, until stopped() says so (then stopped() is true), and never for a thread written
// off (ThreadWork::writeOff); any other goes on at once.
// While it waits, the caches of its context are taken as waiting: an open that waits for
// room does not wait for them.
class OpenTurn {
public:
    OpenTurn(const std::string &file, const void *holder, const std::function<bool()> &stopped);
    ~OpenTurn();
    OpenTurn(const OpenTurn &) = delete;
    OpenTurn &operator=(const OpenTurn &) = delete;
    bool stopped() const { return mStopped; }

private:
    const std::string mFile;
    bool mTaken = false, mStopped = false;
};
// True when an open that holds `bytes` beyond what it keeps takes turns with the other
// opens of its file.
bool passesHigh(int64_t bytes);
// The most opens of one file that were at once inside an open since this was last
// called (for tests).
int mostOpensAtOnceSinceAsked();
// Ends the measures under way as failed: the opens that wait for them go on, one of
// them measuring (a test's watchdog lets go so of an open whose measure never ends).
void endMeasuresUnderWay();
// Hands the heap's free pages back to the system once a large document's open or close
// has freed `freedBytes`: the library's objects are small, and what one open of a file
// of millions of objects frees stays scattered in the heap of the thread that opened it,
// where no other thread reuses it (a large part of such a check's peak was free memory:
// benchmarks/README.md, memory_budget.sh). Small frees are left to the allocator.
// True when the heap was asked and took the request (false for a small free).
bool returnFreedMemory(int64_t freedBytes);
// True when `bytes` is large enough to be held against the budget.
bool heldAgainstBudget(int64_t bytes);
// Room for a document of `bytes` for the context `holder`, waiting for it while
// `stopped` (when given) says no; an empty hold when the document costs little, and
// when the wait was stopped (`*wasStopped` then set). Without `stopped` it never waits.
DocumentHold holdForDocument(const void *holder, int64_t bytes, bool givenBackOnRequest,
                             const std::function<bool()> &stopped, bool *wasStopped = nullptr);
// What the large documents open now hold of the budget.
int64_t documentBytesHeld();

}  // namespace pdflib::detail
