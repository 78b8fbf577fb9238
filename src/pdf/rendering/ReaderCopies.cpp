#include "pdf/rendering/ReaderCopies.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace readerCopies {
namespace {

struct Held {
    pdflib::FileVersion version;
    uint64_t turn = 0;
};

struct Table {
    std::mutex lock;
    std::vector<Held> copies;
    uint64_t lastTurn = 0;
};

Table &table()
{
    static Table t;
    return t;
}

}  // namespace

Copy::Copy(const pdflib::FileVersion &version)
{
    Table &t = table();
    const std::lock_guard<std::mutex> l(t.lock);
    mTurn = ++t.lastTurn;
    t.copies.push_back(Held{version, mTurn});
}

Copy::~Copy() { forget(); }

Copy::Copy(Copy &&other) noexcept : mTurn(std::exchange(other.mTurn, 0)) {}

Copy &Copy::operator=(Copy &&other) noexcept
{
    if (this != &other) {
        forget();
        mTurn = std::exchange(other.mTurn, 0);
    }
    return *this;
}

void Copy::forget()
{
    if (mTurn == 0)
        return;
    Table &t = table();
    const std::lock_guard<std::mutex> l(t.lock);
    std::erase_if(t.copies, [turn = mTurn](const Held &h) { return h.turn == turn; });
    mTurn = 0;
}

uint64_t newestTurn(const pdflib::FileVersion &version)
{
    Table &t = table();
    const std::lock_guard<std::mutex> l(t.lock);
    uint64_t newest = 0;
    for (const Held &h : t.copies)
        if (h.version == version)
            newest = std::max(newest, h.turn);
    return newest;
}

}  // namespace readerCopies
