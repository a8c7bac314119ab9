// Checked allocations (new (std::nothrow)) of the editing tests can be made to fail, so
// that the library's paths for running out of memory are taken. Every allocation
// function is replaced, so that allocation and release always pair up.
#include <cstdlib>
#include <new>

#include "EditHooks.h"

namespace {

bool g_bArmed = false;
bool g_bOnlyOne = false;  // after the one refusal, allocations succeed again
long g_nLeft = 0;
long g_nRefused = 0;

void* Allocate(std::size_t n) { return std::malloc(n ? n : 1); }

void* AllocateChecked(std::size_t n) noexcept {
    if (g_bArmed) {
        if (g_nLeft <= 0) {
            ++g_nRefused;
            if (g_bOnlyOne) g_bArmed = false;
            return nullptr;
        }
        --g_nLeft;
    }
    return Allocate(n);
}

void* AllocateOrThrow(std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}

}  // namespace

namespace alloc_hook {
void FailCheckedAfter(long n) {
    g_bArmed = true;
    g_bOnlyOne = false;
    g_nLeft = n;
    g_nRefused = 0;
}
void FailOneChecked(long n) {
    FailCheckedAfter(n);
    g_bOnlyOne = true;
}
void Disarm() { g_bArmed = false; }
long Refused() { return g_nRefused; }
}  // namespace alloc_hook

void* operator new(std::size_t n) { return AllocateOrThrow(n); }
void* operator new[](std::size_t n) { return AllocateOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return AllocateChecked(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return AllocateChecked(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
