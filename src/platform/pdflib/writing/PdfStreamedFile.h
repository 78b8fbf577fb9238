#pragma once
// Private to the PDF layer: a PDF file written object by object as its objects are
// made, so none of them stays in memory once written; the cross-reference section and
// the trailer close it. Knows bytes and object numbers only, nothing of the library.
#include "platform/pdflib/writing/PdfPendingFile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace pdflib::detail {

class StreamedFile {
public:
    // The largest offset a cross-reference table's row holds (ten digits); a file with
    // an object further in ends with a cross-reference stream instead.
    static constexpr uint64_t kTableOffsetLimit = 9'999'999'999;

    // Starts the file, which takes the name path only when finished (PendingFile, its
    // hidden files named after hiddenStem), and writes the header. Throws PdfError.
    // tableOffsetLimit: tests only.
    StreamedFile(const std::string &path, const std::string &hiddenStem,
                 uint64_t tableOffsetLimit = kTableOffsetLimit);
    // A file that was not finished is gone: half a file is no PDF.
    ~StreamedFile();
    StreamedFile(const StreamedFile &) = delete;
    StreamedFile &operator=(const StreamedFile &) = delete;

    // An object given as its text ("<<...>>", "[...]", ...). Throws PdfError when the
    // file cannot take it.
    void object(int num, std::string_view text);
    // A stream object: its dictionary's text (its /Length is the data's) and its data.
    void streamObject(int num, std::string_view dictionary, const unsigned char *data, size_t size);
    bool written(int num) const;
    // The cross-reference section of every object number below `size` and the trailer
    // with the catalog and the information dictionary (info <= 0: none); the file is
    // closed and takes its name. Throws PdfError when the file cannot take it.
    void finish(int size, int root, int info);
    const std::string &path() const { return mPath; }

private:
    void put(const void *data, size_t size);
    void put(std::string_view text) { put(text.data(), text.size()); }
    void begin(int num);
    void fail();
    void putTable(int size, int root, int info);
    void putStream(int size, int root, int info);

    std::string mPath;
    PendingFile mPending;
    std::FILE *mFile = nullptr;
    const uint64_t mTableOffsetLimit;
    uint64_t mOffset = 0;
    std::vector<uint64_t> mOffsets;  // by object number; 0: not written
    std::string mFailure;  // the first failed write, told again for every later one
};

}  // namespace pdflib::detail
