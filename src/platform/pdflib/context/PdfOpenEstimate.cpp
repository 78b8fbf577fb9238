#include "platform/pdflib/context/PdfOpenEstimate.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace pdflib::detail {

namespace {

// Per object the file says it numbers: the library's cross-reference entry and, for a
// page, what reading its dictionary holds. Per byte of the file: what parsing it holds.
constexpr int64_t kBytesPerObject = 256;
constexpr int64_t kBytesPerFileByte = 1;
constexpr long kTail = 4096;    // the trailer and startxref of a classic file lie here
constexpr long kXrefHead = 4096;  // a cross-reference stream's dictionary lies here

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string readAt(std::FILE *f, long at, long length)
{
    std::string out(size_t(length), '\0');
    if (at < 0 || std::fseek(f, at, SEEK_SET) != 0)
        return {};
    out.resize(std::fread(out.data(), 1, out.size(), f));
    return out;
}

// The largest number written after "/Size" in `text`, or -1.
long long largestSize(const std::string &text)
{
    long long most = -1;
    for (size_t at = text.find("/Size"); at != std::string::npos; at = text.find("/Size", at + 5)) {
        const char *p = text.c_str() + at + 5;
        while (*p == ' ' || *p == '\r' || *p == '\n' || *p == '\t')
            ++p;
        char *end = nullptr;
        const long long n = std::strtoll(p, &end, 10);
        if (end != p && n > most)
            most = n;
    }
    return most;
}

// The objects the file's last trailer names (-1: none found, or the file cannot be
// read), and the file's size.
long long namedObjects(const std::string &path, long *size)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    const File f(std::fopen(path.c_str(), "rb"));
    if (!f)
        return -1;
    *size = long(st.st_size);
    const long tailAt = *size > kTail ? *size - kTail : 0;
    const std::string tail = readAt(f.get(), tailAt, *size - tailAt);
    long long objects = largestSize(tail);
    // A cross-reference stream names its size in its own dictionary, where startxref points.
    if (const size_t s = tail.rfind("startxref"); s != std::string::npos) {
        const long long xref = std::strtoll(tail.c_str() + s + 9, nullptr, 10);
        if (xref > 0 && xref < *size)
            objects = std::max(objects, largestSize(readAt(f.get(), long(xref), kXrefHead)));
    }
    return objects;
}

}  // namespace

int64_t guessedOpenCost(const std::string &path, int64_t unknown)
{
    long size = 0;
    const long long objects = namedObjects(path, &size);
    if (objects < 0)
        return unknown;
    return objects * kBytesPerObject + int64_t(size) * kBytesPerFileByte;
}

int64_t guessedObjectCount(const std::string &path)
{
    long size = 0;
    return namedObjects(path, &size);
}

}  // namespace pdflib::detail
