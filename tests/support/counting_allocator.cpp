// SPDX-License-Identifier: MIT
// Replaces the global allocation functions with counting ones. The counts are kept per
// thread: no atomic on the allocation path, and no thread counts another's allocations.
// Each block carries its requested size in a header in front of it, so that freeing it
// can give the bytes back on any C library.

#include "counting_allocator.hpp"

#include <cstddef>
#include <cstdint>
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

void count_allocation(std::size_t size) noexcept {
    ++allocations;
    bytes_allocated += size;
    live += static_cast<std::int64_t>(size);
    if (live > peak) {
        peak = live;
    }
}

void* counted_allocation(std::size_t size) {
    if (size > SIZE_MAX - header) {
        throw std::bad_alloc{};
    }
    auto* block = static_cast<unsigned char*>(std::malloc(header + size));
    if (block == nullptr) {
        throw std::bad_alloc{};
    }
    std::memcpy(block, &size, sizeof size);
    count_allocation(size);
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

// A block aligned beyond what malloc gives: malloc'd with room to move it up to the
// alignment, with the start of what malloc gave and the size right in front of it.
struct AlignedHeader {
    void* block;
    std::size_t size;
};

void* counted_aligned_allocation(std::size_t size, std::align_val_t alignment) {
    const auto align = static_cast<std::size_t>(alignment);
    if (size > SIZE_MAX - align - sizeof(AlignedHeader)) {
        throw std::bad_alloc{};
    }
    auto* block = static_cast<unsigned char*>(std::malloc(size + align + sizeof(AlignedHeader)));
    if (block == nullptr) {
        throw std::bad_alloc{};
    }
    const std::size_t room = sizeof(AlignedHeader) + align - 1;
    const std::size_t offset = room - (reinterpret_cast<std::uintptr_t>(block) + room) % align;
    unsigned char* p = block + offset;
    const AlignedHeader h{block, size};
    std::memcpy(p - sizeof h, &h, sizeof h);
    count_allocation(size);
    return p;
}

void counted_aligned_free(void* p) noexcept {
    if (p == nullptr) {
        return;
    }
    AlignedHeader h{};
    std::memcpy(&h, static_cast<unsigned char*>(p) - sizeof h, sizeof h);
    live -= static_cast<std::int64_t>(h.size);
    std::free(h.block);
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
void* operator new(std::size_t size, std::align_val_t alignment) {
    return counted_aligned_allocation(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return counted_aligned_allocation(size, alignment);
}
void operator delete(void* p, std::align_val_t) noexcept {
    counted_aligned_free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    counted_aligned_free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    counted_aligned_free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    counted_aligned_free(p);
}
