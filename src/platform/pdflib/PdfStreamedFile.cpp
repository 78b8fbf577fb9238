/*
 * Writes a PDF front to back, keeping only the byte offset of each object in memory. All output
 * goes through put, which advances the running offset that begin records per object number and
 * finish turns into the cross-reference table. After a failed write the file is closed and later
 * writes throw the same message. Unless finish succeeds, the destructor removes the file.
 */
#include "PdfStreamedFile.h"

#include "PdfError.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace pdflib::detail {

namespace {
// Writes go out in large pieces: a report's pictures are megabytes each.
constexpr size_t kBufferBytes = size_t(1) << 20;
}  // namespace

StreamedFile::StreamedFile(const std::string &path) : mPath(path)
{
    // Mode x refuses an existing file; the constructor then throws, so the destructor does not run
    // and that file stays.
    mFile = std::fopen(path.c_str(), "wbx");
    if (!mFile)
        throw PdfError("cannot create " + path + ": " + std::strerror(errno));
    std::setvbuf(mFile, nullptr, _IOFBF, kBufferBytes);
    // The binary comment tells transfer programs that the file is not text.
    put("%PDF-1.7\n%\xC2\xB5\xC2\xB6\n\n");
}

StreamedFile::~StreamedFile()
{
    if (mFile)
        std::fclose(mFile);
    if (!mFinished) {
        std::error_code ec;
        std::filesystem::remove(mPath, ec);
    }
}

void StreamedFile::fail()
{
    // Saved first, since fclose may change errno.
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
    if (size > 0 && std::fwrite(data, 1, size, mFile) != size)
        fail();
    mOffset += size;
}

void StreamedFile::begin(int num)
{
    if (num <= 0)
        throw PdfError("object number " + std::to_string(num) + " cannot be written");
    if (size_t(num) >= mOffsets.size())
        mOffsets.resize(size_t(num) + 1, 0);
    // Offset 0 can stand for "not written" because the 16-byte header precedes every object.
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

void StreamedFile::streamObject(int num, std::string_view dictionary, const unsigned char *data, size_t size)
{
    begin(num);
    put(dictionary);
    put("\nstream\n");
    put(data, size);
    // The newline before endstream is not data, so /Length must not count it.
    put("\nendstream\nendobj\n\n");
}

bool StreamedFile::written(int num) const
{
    return num > 0 && size_t(num) < mOffsets.size() && mOffsets[size_t(num)] != 0;
}

void StreamedFile::finish(int size, int root, int info)
{
    // mOffsets reaches one past the highest number begun: with object 7 written, size must be at
    // least 8.
    if (size_t(size) < mOffsets.size())
        throw PdfError("the file holds objects beyond its size");
    const uint64_t table = mOffset;
    std::string xref = "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
    char entry[32];
    for (int num = 1; num < size; ++num) {
        const uint64_t at = written(num) ? mOffsets[size_t(num)] : 0;
        // An entry must be exactly 20 bytes, since readers find it by its number; the space before
        // the newline counts.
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
    std::FILE *f = mFile;
    mFile = nullptr;
    // Closing flushes the buffer, so a full disk may show only here; mFinished then stays false
    // and the destructor removes the file.
    if (std::fclose(f) != 0) {
        const int error = errno;
        throw PdfError("cannot write " + mPath + ": " + std::strerror(error));
    }
    mFinished = true;
}

}  // namespace pdflib::detail
