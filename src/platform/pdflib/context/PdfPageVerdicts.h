#pragma once
// Private to the PDF layer: pages given up, by the file version they belong to. A page
// that runs past its processor time, nests deeper than the stack holds, asks for a
// picture past any budget or whose work had to be written off (pdflib::giveUpPage)
// fails the same way however often it is run, and every run of it costs a thread: the
// thumbnails, the viewer, the check and the text read may each meet it. So the first
// run that finds it hopeless gives the page up for every thread, and every later run of
// it fails at once with that reason, for as long as a document of that file version is
// open (a file version is its device, inode, size and modification time, as the open
// costs are kept under).
//
// One run of a page goes at a time, on its own clock: a second run of the same page of
// the same file version (another resolution, a thumbnail, its text, its rectangles)
// waits until the first has ended, and goes on only if the first did not give the page
// up. A page that one run does within its limit is never given up because others ran it
// beside it, and a hopeless page costs the process its limit once, whichever threads
// meet it: when it is given up, every run waiting for it fails at once with that reason.
// A verdict is only for what the page is (its time, its depth, a picture past what any
// allowance holds), never for what a run's allowance or the memory free then refused.
#include "platform/pdflib/PdfThreadWork.h"
#include "platform/pdflib/PdfWorkLimit.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pdflib::detail {

class FileVerdicts;

// The failure of work on page `index` (from 0) that took more than its processor time;
// `doing` says what the work was ("draw", "read").
std::string outOfTimeFailure(int index, const char *doing);
// The same of work that went on past its time where the library never looks, as its
// write-off says it (pdf/rendering/WrittenOffWork.cpp): one page, one answer, whether a
// run waiting for it or the write-off gives it up first.
std::string unstoppableFailure(int index, const char *doing);

// A file version as the open costs and the verdicts are kept under: its device, inode,
// size and modification time ("" when the file cannot be read).
std::string fileIdentity(const std::string &path);
std::string fileIdentity(const FileVersion &version);
// The file at `path` as it is on disk now (none when it cannot be read).
std::optional<FileVersion> fileVersionOf(const std::string &path);

// The verdicts on the pages of the file version `identity`, shared by every document of
// it open now; none for "" (a document made in memory: nothing is kept for it).
std::shared_ptr<FileVerdicts> fileVerdicts(const std::string &identity);

// What the runs of one page share while any of them is under way or waits, or once it
// was given up. All but givenUp under the file's lock.
struct PageRuns {
    std::atomic<bool> givenUp{false};
    int runs = 0;           // under way or waiting for their turn
    bool turnTaken = false;  // a run of the page is under way
    std::shared_ptr<ThreadWork> holder;  // its thread
    const char *holderDoing = "";        // what it does ("draw", "read")
    std::string failure;    // once given up, what follows its "page N"
    bool numbered = false;  // the failure began with "page N"
};

// Page `index` of a file version.
struct PageVerdict {
    std::shared_ptr<FileVerdicts> file;  // none: the page belongs to no file version
    int index = -1;
};

// One run of a page: the page's runs while it lives (none without a file version).
class PageRun {
public:
    explicit PageRun(const PageVerdict &page);
    ~PageRun();  // gives back its turn
    PageRun(const PageRun &) = delete;
    PageRun &operator=(const PageRun &) = delete;

    // The page's failure, for the page `shownIndex` (from 0) of the asking document,
    // when it was given up (empty when it was not).
    std::string givenUp(int shownIndex) const;
    // Waits until no other run of the page is under way and takes the turn (Taken) to
    // `doing` the page ("draw", "read"), or until the page is given up (GivenUp) or
    // `stopped` says true (Stopped; it is asked now and then). A run without a file
    // version takes it at once. A run under way well past its time where the library
    // never looks (ThreadWork::secondsPastLimit), or written off, gives the page up for
    // it: it may never give its turn back.
    enum class Turn { Taken, GivenUp, Stopped };
    template <class Stopped>
    Turn takeTurn(Stopped &&stopped, const char *doing)
    {
        Turn turn = tryTurn(doing);
        while (turn == Turn::Stopped && !stopped())
            turn = awaitTurn(doing);
        return turn;
    }
    // The page fails for `failure` from now on ("page N ..."; the first failure stands),
    // and every run waiting for its turn with it.
    void giveUp(const std::string &failure) const;

private:
    Turn tryTurn(const char *doing);    // Stopped: another run has the turn
    Turn awaitTurn(const char *doing);  // the same after a short wait for it
    Turn turnNow(const char *doing);    // the same, under the file's lock

    std::shared_ptr<FileVerdicts> mFile;
    int mIndex = -1;
    PageRuns *mRuns = nullptr;
    bool mHasTurn = false;
};

}  // namespace pdflib::detail
