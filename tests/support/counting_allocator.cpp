// Replaces the global allocation functions with counting ones. The count is kept per
// thread: no atomic on the allocation path, and no thread counts another's allocations.

#include "counting_allocator.hpp"

#include <cstdlib>
#include <new>

namespace {

thread_local std::uint64_t allocations = 0;

void* counted_allocation(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc{};
}

}  // namespace

namespace brindlecot::test_support {

std::uint64_t allocations_on_this_thread() noexcept {
    return allocations;
}

}  // namespace brindlecot::test_support

void* operator new(std::size_t size) {
    return counted_allocation(size);
}
void* operator new[](std::size_t size) {
    return counted_allocation(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
