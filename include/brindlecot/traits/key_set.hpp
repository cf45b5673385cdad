#pragma once
// The sets of keys `dedupe_events` remembers: a flat table for integer keys, the
// standard unordered set for every other hashable key. Both are sized once for the
// most keys one pass can meet and answer one question: was this key new?

#include <brindlecot/float_evaluation.hpp>

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace brindlecot::traits::detail {

// Integer keys up to 64 bits, bool aside: they are their own perfect identity, so a
// table of their bits needs no hashing object and no nodes.
template <class K>
concept FlatKey = std::integral<K> && !std::same_as<K, bool> && sizeof(K) <= sizeof(std::uint64_t);

// Open addressing over a power-of-two table kept at most half full: the slot comes from
// the top bits of the key times 2^64 / golden ratio (Fibonacci hashing, which spreads
// keys that differ only in their high or low bits alike), collisions probe the next
// slots. The all-zero key marks an empty slot, so the key 0 is remembered by a flag.
// One allocation, made up front; no growth, no erasure.
template <FlatKey K>
class FlatKeySet {
public:
    // Room for up to `max_keys` insertions.
    explicit FlatKeySet(std::size_t max_keys)
        : slots_(max_keys == 0 ? 0 : std::bit_ceil(2 * max_keys)),
          mask_(slots_.empty() ? 0 : slots_.size() - 1),
          shift_(64 - std::countr_zero(slots_.empty() ? std::size_t{1} : slots_.size())) {}

    // Adds `key`; true when it was not in the set yet.
    bool insert(K key) noexcept {
        const auto bits = static_cast<Bits>(key);
        if (bits == 0) {
            return !std::exchange(has_zero_, true);
        }
        std::size_t i =
            static_cast<std::size_t>((std::uint64_t{bits} * fibonacci_multiplier) >> shift_);
        for (;; i = (i + 1) & mask_) {
            Bits& slot = slots_[i];
            if (slot == bits) {
                return false;
            }
            if (slot == 0) {
                slot = bits;
                return true;
            }
        }
    }

private:
    using Bits = std::make_unsigned_t<K>;
    static constexpr std::uint64_t fibonacci_multiplier = 0x9E3779B97F4A7C15u;

    std::vector<Bits> slots_;
    std::size_t mask_;
    int shift_;
    bool has_zero_ = false;
};

// Any other key `std::hash` serves.
template <class K>
class HashKeySet {
public:
    explicit HashKeySet(std::size_t max_keys) { set_.reserve(max_keys); }

    bool insert(K&& key) { return set_.insert(std::move(key)).second; }

private:
    std::unordered_set<K> set_;
};

template <class K>
struct key_set_for {
    using type = HashKeySet<K>;
};
template <FlatKey K>
struct key_set_for<K> {
    using type = FlatKeySet<K>;
};

// The set `dedupe_events` uses for keys of type K.
template <class K>
using KeySet = typename key_set_for<K>::type;

}  // namespace brindlecot::traits::detail
