// Replaces the global allocation functions with counting ones. Benchmarks run on one
// thread, but the counters are atomic so that the library's own threads cannot tear
// them.

#include "allocation_counter.hpp"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> allocations{0};
std::atomic<std::uint64_t> live{0};
std::atomic<std::uint64_t> peak{0};

void* counted_allocation(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        const std::uint64_t usable = malloc_usable_size(p);
        const std::uint64_t now = live.fetch_add(usable, std::memory_order_relaxed) + usable;
        std::uint64_t highest = peak.load(std::memory_order_relaxed);
        while (now > highest &&
               !peak.compare_exchange_weak(highest, now, std::memory_order_relaxed)) {
        }
        return p;
    }
    throw std::bad_alloc{};
}

void counted_free(void* p) noexcept {
    live.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

namespace brindlecot::bench {

std::uint64_t allocation_count() noexcept {
    return allocations.load(std::memory_order_relaxed);
}

std::uint64_t live_bytes() noexcept {
    return live.load(std::memory_order_relaxed);
}

std::uint64_t peak_bytes() noexcept {
    return peak.load(std::memory_order_relaxed);
}

void reset_peak_bytes() noexcept {
    peak.store(live.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

}  // namespace brindlecot::bench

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
