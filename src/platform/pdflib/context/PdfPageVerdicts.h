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
// Runs of one page under way on several threads at once share its time: the page is
// out of time once they have taken its limit between them, so a hopeless page costs the
// process its limit once, whichever threads meet it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace pdflib::detail {

class FileVerdicts;

// A file version as the open costs and the verdicts are kept under: its device, inode,
// size and modification time ("" when the file cannot be read).
std::string fileIdentity(const std::string &path);

// The verdicts on the pages of the file version `identity`, shared by every document of
// it open now; none for "" (a document made in memory: nothing is kept for it).
std::shared_ptr<FileVerdicts> fileVerdicts(const std::string &identity);

// What the runs of one page share while any of them is under way, or once it was given up.
struct PageRuns {
    std::atomic<int64_t> spentNs{0};  // the processor time of the runs under way
    std::atomic<bool> givenUp{false};
    int runs = 0;           // under way (the file's lock)
    std::string failure;    // once given up, what follows its "page N" (the file's lock)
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
    ~PageRun();
    PageRun(const PageRun &) = delete;
    PageRun &operator=(const PageRun &) = delete;

    // The page's failure, for the page `shownIndex` (from 0) of the asking document,
    // when it was given up (empty when it was not).
    std::string givenUp(int shownIndex) const;
    // The page fails for `failure` from now on ("page N ..."; the first failure stands).
    void giveUp(const std::string &failure) const;
    // What the runs of the page share (null without a file version).
    PageRuns *runs() const { return mRuns; }

private:
    std::shared_ptr<FileVerdicts> mFile;
    int mIndex = -1;
    PageRuns *mRuns = nullptr;
};

}  // namespace pdflib::detail
