// SPDX-License-Identifier: MIT
#pragma once
// The sets of keys `dedupe_events` remembers: a flat table for integer keys, the
// standard unordered set for every other hashable key. Both start empty and grow with
// the keys put in them, and answer one question: was this key new?

#include <brindlecot/detail/float_evaluation.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_set>
#include <utility>

namespace brindlecot::traits::detail {

// Integer keys up to 64 bits, bool aside: they are their own perfect identity, so a
// table of their bits needs no hashing object and no nodes.
template <class K>
concept FlatKey = std::integral<K> && !std::same_as<K, bool> && sizeof(K) <= sizeof(std::uint64_t);

// Open addressing over a power-of-two table: the slot comes from the top bits of the key
// times 2^64 / golden ratio (Fibonacci hashing, which spreads keys that differ only in
// their high or low bits alike), collisions probe the next slots. A copy of the first
// slot follows the last, so that a look at a key's first two slots needs no wrapping
// round. The all-zero key marks an empty slot, so the key 0 is remembered by a flag. The
// first few keys live in a table inside the set itself, so short lists allocate nothing;
// past that the table moves onto the heap, and grows again whenever it fills up. Up to
// 64 Ki slots it counts as full at a quarter, so that most look-ups end at their first
// slot and the probe's branch stays predictable, and it grows fourfold, so that a list
// of a few thousand keys allocates three times rather than six (each fresh block costs
// page faults in a heap that gave its memory back). Larger tables fill up to half and
// double, so that they take two to four times the keys' own size (and the old table
// besides, while growing): at most 12 MiB for a million distinct 32-bit keys. No
// erasure.
template <FlatKey K>
class FlatKeySet {
    using Bits = std::make_unsigned_t<K>;

public:
    // A set for at most `expected_keys` keys starts with a table that so many keys fill
    // no more than a quarter: 16 slots, or up to the 64 inside the set. Only the
    // 64-byte blocks those slots take are cleared, one block at a time: for the whole
    // table at once compilers emit `rep stos`, whose start-up costs more than a short
    // list's whole pass.
    explicit FlatKeySet(std::size_t expected_keys = inline_slots) noexcept
        : mask_(std::clamp(std::bit_ceil(std::min(expected_keys, inline_slots) * 4),
                           std::size_t{16}, inline_slots) -
                1),
          shift_(64 - std::countr_zero(capacity())),
          grow_above_(keys_before_growth(capacity())) {
        static_assert(inline_slots * sizeof(Bits) % clear_block == 0);
        auto* block = reinterpret_cast<unsigned char*>(inline_.data());
        const auto* const end = reinterpret_cast<const unsigned char*>(inline_.data() + capacity());
        for (; block < end; block += clear_block) {
            std::memset(block, 0, clear_block);
        }
        inline_[capacity()] = 0;  // the copy of slot 0
    }
    FlatKeySet(const FlatKeySet&) = delete;
    FlatKeySet& operator=(const FlatKeySet&) = delete;
    ~FlatKeySet() = default;

    // Adds `key`; true when it was not in the set yet. Throws std::bad_alloc when the
    // table cannot grow; the set then still holds every key, `key` included.
    bool insert(K key) {
        const auto bits = static_cast<Bits>(key);
        if (bits == 0) {
            return !std::exchange(has_zero_, true);
        }
        const std::size_t i = slot_of(bits);
        // A key met before sits in one of its first two slots nearly always: look at
        // both with one branch, which lists of few keys then predict well. (Without
        // erasure, an empty first slot means the key is not in the second either.)
        if ((slots_[i] == bits) | (slots_[i + 1] == bits)) {
            return false;
        }
        return insert_probing(bits, i);
    }

    // What a caller's loop holds of the table between insertions, so that it stays in
    // registers: stores the loop makes elsewhere (moving events, say) could otherwise
    // alias the set's own fields and force them to be read again for every key.
    struct Lookup {
        const Bits* slots;
        int shift;
    };
    [[nodiscard]] Lookup lookup() const noexcept { return {slots_, shift_}; }

    // Whether an event with this key (or with none) stays: keyless events always do,
    // keyed ones when their key is new, which it then becomes no longer; `lookup` must
    // come from this set and is renewed when the table grows. The same as
    // `!key || insert(*key)`, made for long lists where most keys were met before:
    // a key found in one of its first two slots costs a multiplication, two reads and
    // one well-predicted branch, and writes nothing. A new key (or the key 0) goes on to
    // the probing of `insert`, which finds its slot again: passing the slot on instead
    // would make the compiler compute its address for every key, in the loop, rather
    // than only for the new ones.
    bool keeps(const std::optional<K>& key, Lookup& lookup) {
        const bool keyed = key.has_value();
        const auto bits = static_cast<Bits>(key.value_or(K{}));
        const std::size_t i = slot_of(bits, lookup.shift);
        const bool met = (bits != 0) & ((lookup.slots[i] == bits) | (lookup.slots[i + 1] == bits));
        if (keyed & !met) [[unlikely]] {
            const bool added =
                bits == 0 ? !std::exchange(has_zero_, true) : insert_probing(bits, slot_of(bits));
            lookup = this->lookup();
            return added;
        }
        return !met;
    }

    // The slots the table has now: 2^n, at least twice the keys it holds besides 0.
    [[nodiscard]] std::size_t capacity() const noexcept { return mask_ + 1; }

private:
    static constexpr std::uint64_t fibonacci_multiplier = 0x9E3779B97F4A7C15u;
    static constexpr std::size_t inline_slots = 64;
    static constexpr std::size_t sparse_slots = std::size_t{1} << 16;
    static constexpr std::size_t clear_block = 64;

    static constexpr std::size_t keys_before_growth(std::size_t capacity) noexcept {
        return capacity <= sparse_slots ? capacity / 4 : capacity / 2;
    }

    [[nodiscard]] static std::size_t slot_of(Bits bits, int shift) noexcept {
        return static_cast<std::size_t>((std::uint64_t{bits} * fibonacci_multiplier) >> shift);
    }
    [[nodiscard]] std::size_t slot_of(Bits bits) const noexcept { return slot_of(bits, shift_); }

    // Adds `bits` (not 0), which is in none of the slots before `i` that its search
    // passes: probes on from `i` to the key or the first free slot.
    bool insert_probing(Bits bits, std::size_t i) {
        for (;; i = (i + 1) & mask_) {
            Bits& slot = slots_[i];
            if (slot == bits) {
                return false;
            }
            if (slot == 0) {
                slot = bits;
                slots_[capacity()] = slots_[0];
                if (++count_ > grow_above_) {
                    grow();
                }
                return true;
            }
        }
    }

    // Moves every key into a larger table. Kept out of line: it runs once per growth,
    // and `insert` stays small enough to inline into the caller's loop.
    [[gnu::noinline]] void grow() {
        const std::size_t old_capacity = capacity();
        const int doublings = old_capacity < sparse_slots ? 2 : 1;
        const std::size_t new_capacity = old_capacity << doublings;
        auto table = std::make_unique<Bits[]>(new_capacity + 1);  // zeroed: all empty
        const Bits* old = slots_;
        mask_ = new_capacity - 1;
        shift_ -= doublings;
        grow_above_ = keys_before_growth(capacity());
        for (std::size_t j = 0; j < old_capacity; ++j) {
            if (const Bits bits = old[j]; bits != 0) {
                std::size_t i = slot_of(bits);
                while (table[i] != 0) {
                    i = (i + 1) & mask_;
                }
                table[i] = bits;
            }
        }
        table[new_capacity] = table[0];
        heap_ = std::move(table);  // frees the old table, if it was on the heap
        slots_ = heap_.get();
    }

    std::array<Bits, inline_slots + 1> inline_;  // cleared as far as the table reaches
    std::unique_ptr<Bits[]> heap_;
    Bits* slots_ = inline_.data();
    std::size_t mask_;
    int shift_;
    std::size_t grow_above_;
    std::size_t count_ = 0;
    bool has_zero_ = false;
};

// Any other key `std::hash` serves.
template <class K>
class HashKeySet {
public:
    // Starts empty whatever the list's length; it grows with the keys put in it.
    explicit HashKeySet(std::size_t /*expected_keys*/) noexcept {}

    bool insert(K&& key) { return set_.insert(std::move(key)).second; }

    // As FlatKeySet's: whether an event with this key (or with none) stays.
    struct Lookup {};
    [[nodiscard]] Lookup lookup() const noexcept { return {}; }
    bool keeps(std::optional<K>&& key, Lookup&) { return !key || insert(std::move(*key)); }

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
