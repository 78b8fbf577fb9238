#pragma once
// Private to the PDF layer: a PDF file written object by object as its objects are
// made, so none of them stays in memory once written; the cross-reference table and
// the trailer close it. Knows bytes and object numbers only, nothing of the library.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace pdflib::detail {

class StreamedFile {
public:
    // Creates the file, which must not exist yet, and writes the header. Throws PdfError.
    explicit StreamedFile(const std::string &path);
    // A file that was not finished is closed and removed: half a file is no PDF.
    ~StreamedFile();
    StreamedFile(const StreamedFile &) = delete;
    StreamedFile &operator=(const StreamedFile &) = delete;

    // An object given as its text ("<<...>>", "[...]", ...). Throws PdfError when the
    // file cannot take it.
    void object(int num, std::string_view text);
    // A stream object: its dictionary's text (its /Length is the data's) and its data.
    void streamObject(int num, std::string_view dictionary, const unsigned char *data, size_t size);
    bool written(int num) const;
    // The table of every object number below `size` and the trailer with the catalog
    // and the information dictionary (info <= 0: none); the file is closed. Throws
    // PdfError when the file cannot take it.
    void finish(int size, int root, int info);
    const std::string &path() const { return mPath; }

private:
    void put(const void *data, size_t size);
    void put(std::string_view text) { put(text.data(), text.size()); }
    void begin(int num);
    void fail();

    std::string mPath;
    std::FILE *mFile = nullptr;
    uint64_t mOffset = 0;
    std::vector<uint64_t> mOffsets;  // by object number; 0: not written
    bool mFinished = false;
    std::string mFailure;  // the first failed write, told again for every later one
};

}  // namespace pdflib::detail
