#include "RefusedAllocations.h"

#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

std::atomic<bool> gArmed{false};
std::atomic<int> gRefused{0};
// Written only while no scope is armed.
char gPrefix[16] = {};
size_t gBytes = 0;

bool refuses(size_t n) noexcept
{
    if (!gArmed.load(std::memory_order_acquire) || n < gBytes)
        return false;
    char name[16] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0)
        return false;
    return std::strncmp(name, gPrefix, std::strlen(gPrefix)) == 0;
}

}  // namespace

// Every plain form, so that whatever a library allocates one way it frees the same way
// (a sanitizer's own forms would otherwise meet ours); the aligned ones stay the C++
// library's, paired among themselves.
void *operator new(size_t n)
{
    if (refuses(n)) {
        gRefused.fetch_add(1, std::memory_order_relaxed);
        throw std::bad_alloc();
    }
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

void *operator new[](size_t n)
{
    return operator new(n);
}

void *operator new(size_t n, const std::nothrow_t &) noexcept
{
    try {
        return operator new(n);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

void *operator new[](size_t n, const std::nothrow_t &) noexcept
{
    return operator new(n, std::nothrow);
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, size_t) noexcept
{
    std::free(p);
}

void operator delete[](void *p) noexcept
{
    std::free(p);
}

void operator delete[](void *p, size_t) noexcept
{
    std::free(p);
}

void operator delete(void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}

void operator delete[](void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}

namespace teststream {

RefusedAllocations::RefusedAllocations(const char *threadPrefix, size_t bytes)
{
    std::strncpy(gPrefix, threadPrefix, sizeof gPrefix - 1);
    gBytes = bytes;
    gRefused.store(0);
    gArmed.store(true, std::memory_order_release);
}

RefusedAllocations::~RefusedAllocations()
{
    gArmed.store(false, std::memory_order_release);
}

int RefusedAllocations::refused()
{
    return gRefused.load();
}

}  // namespace teststream
