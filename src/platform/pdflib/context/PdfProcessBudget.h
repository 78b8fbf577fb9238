#pragma once
// Private to the PDF layer: the memory that the work on pages under way on every
// thread may hold at once. Each page's own allowance (PdfPageBudget.h) bounds one
// page; this bounds their sum, so that render threads that each draw a page just under
// its allowance do not take the machine's memory between them.
//
// A page's count draws on the budget as it grows (in steps of kBudgetStepBytes) and
// gives back what it frees. A page that would go past the budget waits, inside the
// library's allocation, until others give theirs back. A page never waits for ever:
// when every page under way waits, the one that holds the most goes on beyond the
// budget (so a page larger than the whole budget runs when it is the only one going,
// and no two pages wait for each other), and a page whose render is stopped stops
// waiting. A page's result never depends on the wait: only
// its own allowance can fail it. The documents whose own memory is held against the
// budget (PdfDocumentBudget.h) take their part of it first, and so do the large
// pictures' bytes kept once for every context (PdfSharedBytes.h): their read counted
// them on its page as it read them, and keeping them hands that count over to them
// for as long as a document holds them.
#include <cstdint>

namespace pdflib {
class ThreadWork;
}

namespace pdflib::detail {

// Every page under way begins and ends its work here (outermost scopes only).
void beginPageWork();
void endPageWork();
// Counts `bytes` more for a page under way that holds `holding` already, after waiting
// for room, and past `turnAt` for the large pages' turn (kTurnWorkBytes, PdfMemory.h);
// false when the waiting page's render was stopped (nothing is counted then).
bool takePageBytes(int64_t bytes, int64_t holding, int64_t turnAt);
void givePageBytes(int64_t bytes);
// A page under way that waits for another page's work (a picture another context reads
// for both, PdfPictureReads.h) stands by meanwhile: the waiting pages count it as
// waiting, so the one it waits for goes on when it is the only one left going.
void beginStandingBy();
void endStandingBy();
// The calling thread's page holds the large pages' turn (kTurnWorkBytes, PdfMemory.h).
bool holdsLargeTurn();
// The page work of that thread, now and later, is written off (ThreadWork::writeOff):
// it still holds what it holds, but the waiting pages no longer count it as going on.
void writeOffPageWork(const ThreadWork &work);

// What a page's count takes from the budget at a time.
constexpr int64_t kBudgetStepBytes = int64_t(1) << 20;

}  // namespace pdflib::detail
