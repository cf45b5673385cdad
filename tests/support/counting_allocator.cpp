// SPDX-License-Identifier: MIT
// Replaces the global allocation functions with counting ones. The counts are kept per
// thread: no atomic on the allocation path, and no thread counts another's allocations.
// Each block carries its requested size in a header in front of it, so that freeing it
// can give the bytes back on any C library.

#include "counting_allocator.hpp"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

thread_local std::uint64_t allocations = 0;
thread_local std::uint64_t bytes_allocated = 0;
thread_local std::int64_t live = 0;
thread_local std::int64_t peak = 0;

// Room for the size in front of the block, keeping the alignment malloc gives.
constexpr std::size_t header = alignof(std::max_align_t);

void* counted_allocation(std::size_t size) {
    ++allocations;
    if (size > SIZE_MAX - header) {
        throw std::bad_alloc{};
    }
    auto* block = static_cast<unsigned char*>(std::malloc(header + size));
    if (block == nullptr) {
        throw std::bad_alloc{};
    }
    std::memcpy(block, &size, sizeof size);
    bytes_allocated += size;
    live += static_cast<std::int64_t>(size);
    if (live > peak) {
        peak = live;
    }
    return block + header;
}

void counted_free(void* p) noexcept {
    if (p == nullptr) {
        return;
    }
    unsigned char* block = static_cast<unsigned char*>(p) - header;
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    live -= static_cast<std::int64_t>(size);
    std::free(block);
}

}  // namespace

namespace brindlecot::test_support {

std::uint64_t allocations_on_this_thread() noexcept {
    return allocations;
}

std::uint64_t bytes_allocated_on_this_thread() noexcept {
    return bytes_allocated;
}

std::int64_t live_bytes() noexcept {
    return live;
}

std::int64_t peak_bytes() noexcept {
    return peak;
}

void reset_peak_bytes() noexcept {
    peak = live;
}

}  // namespace brindlecot::test_support

void* operator new(std::size_t size) {
    return counted_allocation(size);
}
void* operator new[](std::size_t size) {
    return counted_allocation(size);
}
void operator delete(void* p) noexcept {
    counted_free(p);
}
void operator delete[](void* p) noexcept {
    counted_free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    counted_free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    counted_free(p);
}
