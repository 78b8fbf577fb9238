/*
 * Writes a PDF front to back, noting where each object starts and turning those offsets into the
 * closing cross-reference section. Every byte passes through put(), which advances mOffset, so the
 * offset begin() takes is where the object's header lands. Objects may come in any order of their
 * numbers, but each number once. finish() comes last: it picks the table or the stream form,
 * closes the file and only then commits the pending file to its name. After a failed write, later
 * writes throw the first failure's message.
 */
#include "platform/pdflib/writing/PdfStreamedFile.h"

#include "platform/pdflib/PdfError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pdflib::detail {

namespace {
// Writes go out in large pieces: a report's pictures are megabytes each.
constexpr size_t kBufferBytes = size_t(1) << 20;
}  // namespace

StreamedFile::StreamedFile(const std::string &path, const std::string &hiddenStem, uint64_t tableOffsetLimit)
    : mPath(path), mPending(path, hiddenStem), mTableOffsetLimit(tableOffsetLimit)
{
    // The stream closes its own descriptor; the pending file's stays open to name the file.
    const int fd = ::fcntl(mPending.descriptor(), F_DUPFD_CLOEXEC, 0);
    mFile = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (!mFile) {
        // Taken before close(), which may change errno.
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        throw PdfError("cannot create " + path + ": " + std::strerror(error));
    }
    // setvbuf() has to come before the first write to the stream.
    std::setvbuf(mFile, nullptr, _IOFBF, kBufferBytes);
    // The binary comment tells transfer programs that the file is not text.
    put("%PDF-1.7\n%\xC2\xB5\xC2\xB6\n\n");
}

StreamedFile::~StreamedFile()
{
    // Null after finish() or a failed write, where the file is closed already.
    if (mFile)
        std::fclose(mFile);
}

void StreamedFile::fail()
{
    const int error = errno;
    if (mFile)
        std::fclose(mFile);
    mFile = nullptr;
    mFailure = "cannot write " + mPath + ": " + std::strerror(error);
    throw PdfError(mFailure);
}

void StreamedFile::put(const void *data, size_t size)
{
    if (!mFile)
        throw PdfError(mFailure.empty() ? "cannot write " + mPath + ": the file is closed" : mFailure);
    // With a size of 0 nothing is read, so data may then be null.
    if (size > 0 && std::fwrite(data, 1, size, mFile) != size)
        fail();
    mOffset += size;
}

void StreamedFile::begin(int num)
{
    if (num <= 0)
        throw PdfError("object number " + std::to_string(num) + " cannot be written");
    // Numbers may skip ahead: number 7 as the first grows the list to 8 entries, and 1 to 6 stay
    // 0, not written.
    if (size_t(num) >= mOffsets.size())
        mOffsets.resize(size_t(num) + 1, 0);
    // Zero can stand for "not written" because the constructor's header takes the file's first
    // bytes, so no object starts at offset 0.
    if (mOffsets[size_t(num)] != 0)
        throw PdfError("object " + std::to_string(num) + " is written twice");
    mOffsets[size_t(num)] = mOffset;
    put(std::to_string(num) + " 0 obj\n");
}

void StreamedFile::object(int num, std::string_view text)
{
    begin(num);
    put(text);
    put("\nendobj\n\n");
}

// The caller's dictionary must give size as its /Length; the line break before endstream is not
// counted in it.
void StreamedFile::streamObject(int num, std::string_view dictionary, const unsigned char *data, size_t size)
{
    begin(num);
    put(dictionary);
    put("\nstream\n");
    put(data, size);
    put("\nendstream\nendobj\n\n");
}

bool StreamedFile::written(int num) const
{
    return num > 0 && size_t(num) < mOffsets.size() && mOffsets[size_t(num)] != 0;
}

void StreamedFile::putTable(int size, int root, int info)
{
    const uint64_t table = mOffset;
    std::string xref = "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
    char entry[32];
    for (int num = 1; num < size; ++num) {
        const uint64_t at = written(num) ? mOffsets[size_t(num)] : 0;
        // Each row is exactly 20 bytes, line end included, as readers find a row by multiplying
        // its number. Numbers never written become free entries.
        std::snprintf(entry, sizeof entry, "%010llu 00000 %c \n", static_cast<unsigned long long>(at),
                      written(num) ? 'n' : 'f');
        xref += entry;
    }
    put(xref);
    std::string trailer = "trailer\n<</Size " + std::to_string(size) + "/Root " + std::to_string(root) + " 0 R";
    if (info > 0)
        trailer += "/Info " + std::to_string(info) + " 0 R";
    trailer += ">>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    put(trailer);
}

// A table's rows hold ten digits: past that the rows are binary fields of a stream,
// object `size`, as wide as its own offset needs.
void StreamedFile::putStream(int size, int root, int info)
{
    const uint64_t at = mOffset;
    int width = 1;
    // The section is the last object, so no earlier offset needs more bytes than its own. At
    // 10,000,000,000 a shift by 32 bits leaves 2 and one by 40 leaves 0, so the width is 5.
    while (width < 8 && (at >> (8 * width)) != 0)
        ++width;
    std::string rows;
    rows.reserve(size_t(size + 1) * size_t(width + 3));
    const auto row = [&](int type, uint64_t field, unsigned generation) {
        rows += char(type);
        for (int b = width - 1; b >= 0; --b)
            rows += char((field >> (8 * b)) & 0xFF);
        rows += char(generation >> 8);
        rows += char(generation & 0xFF);
    };
    row(0, 0, 65535);
    for (int num = 1; num < size; ++num) {
        if (written(num))
            row(1, mOffsets[size_t(num)], 0);
        else
            row(0, 0, 0);
    }
    // The stream lists itself under number `size`, hence the /Size of size + 1.
    row(1, at, 0);
    std::string dictionary = "<</Type/XRef/Size " + std::to_string(size + 1) + "/W[1 " + std::to_string(width) +
                             " 2]/Root " + std::to_string(root) + " 0 R";
    if (info > 0)
        dictionary += "/Info " + std::to_string(info) + " 0 R";
    dictionary += "/Length " + std::to_string(rows.size()) + ">>";
    streamObject(size, dictionary, reinterpret_cast<const unsigned char *>(rows.data()), rows.size());
    put("startxref\n" + std::to_string(at) + "\n%%EOF\n");
}

void StreamedFile::finish(int size, int root, int info)
{
    // This also keeps number `size` free for the stream that putStream() may write.
    if (size_t(size) < mOffsets.size())
        throw PdfError("the file holds objects beyond its size");
    uint64_t furthest = 0;
    for (const uint64_t at : mOffsets)
        furthest = std::max(furthest, at);
    if (furthest > mTableOffsetLimit)
        putStream(size, root, info);
    else
        putTable(size, root, info);
    std::FILE *f = mFile;
    // Cleared first, so that the destructor does not close the file again if fclose() fails.
    mFile = nullptr;
    // Closing flushes the last buffered bytes, so a full disk may show only here, before the
    // commit.
    if (std::fclose(f) != 0) {
        const int error = errno;
        throw PdfError("cannot write " + mPath + ": " + std::strerror(error));
    }
    mPending.commit();
}

}  // namespace pdflib::detail
