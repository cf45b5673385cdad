// SPDX-License-Identifier: MIT
// The flat set of integer keys against std::unordered_set, and de-duplication through
// either set giving the same events.

#include "test_main.hpp"

#include <brindlecot/traits.hpp>
#include <brindlecot_runner/assertions.hpp>

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <random>
#include <unordered_set>
#include <utility>
#include <vector>

namespace brindlecot::traits::further_tests {

// A 32-bit key the flat set cannot take: it is not an integer type.
struct WrappedKey {
    std::uint32_t value = 0;
    friend bool operator==(WrappedKey, WrappedKey) = default;
};

}  // namespace brindlecot::traits::further_tests

template <>
struct std::hash<brindlecot::traits::further_tests::WrappedKey> {
    std::size_t operator()(brindlecot::traits::further_tests::WrappedKey key) const noexcept {
        return std::hash<std::uint32_t>{}(key.value);
    }
};

namespace brindlecot::traits::further_tests {
namespace {

static_assert(std::same_as<detail::KeySet<WrappedKey>, detail::HashKeySet<WrappedKey>>);

// Feeds the same keys to the flat set, both through `insert` and through the look-up
// that `dedupe_events` uses (with every third key missing there, on a set sized for the
// list as `dedupe_events` sizes it), and to the reference, and requires the same answer
// to every question.
template <class K>
void assert_same_answers(const std::vector<K>& keys) {
    detail::FlatKeySet<K> flat;
    detail::FlatKeySet<K> probed(keys.size());
    auto lookup = probed.lookup();
    std::unordered_set<K> reference;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const bool is_new = reference.insert(keys[i]).second;
        BC_ASSERT_EQ(flat.insert(keys[i]), is_new, "insertion ", i, " of ", keys.size(), ", key ",
                     +keys[i]);
        BC_ASSERT_EQ(probed.keeps(keys[i], lookup), is_new, "look-up ", i, " of ", keys.size(),
                     ", key ", +keys[i]);
        BC_ASSERT(probed.keeps(std::nullopt, lookup), "a missing key after look-up ", i);
    }
}

// Keys from `pick`, `count` of them, over lists of every length up to a few thousand.
template <class K, class Pick>
void sweep(std::mt19937& random, Pick pick) {
    for (const std::size_t count : {0u, 1u, 2u, 3u, 7u, 16u, 100u, 1000u, 5000u}) {
        std::vector<K> keys(count);
        for (K& k : keys) {
            k = pick(random);
        }
        assert_same_answers(keys);
    }
}

template <class K>
K any_value(std::mt19937& random) {
    using U = std::make_unsigned_t<K>;
    return static_cast<K>(static_cast<U>((std::uint64_t{random()} << 32) | random()));
}

// Few distinct values, so most insertions find their key; zero and the extremes among
// them.
template <class K>
K from_few(std::mt19937& random) {
    const std::array<K, 8> few{0,
                               1,
                               std::numeric_limits<K>::max(),
                               std::numeric_limits<K>::min(),
                               static_cast<K>(std::numeric_limits<K>::max() / 2),
                               static_cast<K>(2),
                               static_cast<K>(std::numeric_limits<K>::max() - 1),
                               static_cast<K>(7)};
    return few[random() % few.size()];
}

template <class K>
void sweep_key_type(std::mt19937& random) {
    sweep<K>(random, any_value<K>);
    sweep<K>(random, from_few<K>);
    // Keys that differ only in their high bits, or only in their low bits: the slot
    // must come from all of them.
    sweep<K>(random, [](std::mt19937& r) {
        constexpr int shift = sizeof(K) * 8 - 4;
        return static_cast<K>(static_cast<std::make_unsigned_t<K>>(r() % 16) << shift);
    });
    sweep<K>(random, [](std::mt19937& r) { return static_cast<K>(r() % 64); });
}

BRINDLECOT_CHECK(flat_set_answers_as_unordered_set_for_every_integer_width) {
    std::mt19937 random{42u};
    sweep_key_type<std::uint32_t>(random);
    sweep_key_type<std::int32_t>(random);
    sweep_key_type<std::uint64_t>(random);
    sweep_key_type<std::int64_t>(random);
    sweep_key_type<std::uint16_t>(random);
    sweep_key_type<std::int16_t>(random);
    sweep_key_type<std::int8_t>(random);
    sweep_key_type<unsigned char>(random);
    sweep_key_type<char>(random);
}

// As many keys as fill the table inside the set, one more, and many doublings more:
// every one is new once and known after.
BRINDLECOT_CHECK(flat_set_finds_every_key_it_was_given) {
    for (const std::size_t count : {1u, 2u, 5u, 16u, 17u, 64u, 1000u}) {
        detail::FlatKeySet<std::uint32_t> set;
        for (std::uint32_t k = 0; k < count; ++k) {
            BC_ASSERT(set.insert(k * 0x10001u), "key ", k, " of ", count, " is new");
        }
        for (std::uint32_t k = 0; k < count; ++k) {
            BC_ASSERT(!set.insert(k * 0x10001u), "key ", k, " of ", count, " is known");
        }
    }
}

// The first slot of a key in a table of 2^bits slots: the top bits of key * 2^64 /
// golden ratio.
std::uint64_t first_slot(std::uint64_t key, int bits) {
    return (key * 0x9E3779B97F4A7C15u) >> (64 - bits);
}

// The first keys above 0 whose first slot is the last of a table of 2^bits slots.
std::vector<std::uint32_t> keys_in_last_slot(int bits, std::size_t count) {
    std::vector<std::uint32_t> keys;
    for (std::uint32_t k = 1; keys.size() < count; ++k) {
        if (first_slot(k, bits) == (std::uint64_t{1} << bits) - 1) {
            keys.push_back(k);
        }
    }
    return keys;
}

// Keys whose first slot is the last one of a 16-slot table: the second and third of
// them go round to the table's first slots, where a look at a key's first two slots
// must still find the second, and the key 0 (first slot 0) must not be taken for them.
BRINDLECOT_CHECK(flat_set_finds_keys_that_wrap_round_its_table) {
    const std::vector<std::uint32_t> keys = keys_in_last_slot(4, 3);
    detail::FlatKeySet<std::uint32_t> inserted(keys.size());
    detail::FlatKeySet<std::uint32_t> probed(keys.size());
    BC_ASSERT_EQ(probed.capacity(), 16u);
    auto lookup = probed.lookup();
    for (const bool first_time : {true, false}) {
        for (const std::uint32_t key : keys) {
            BC_ASSERT_EQ(inserted.insert(key), first_time, "key ", key);
            BC_ASSERT_EQ(probed.keeps(key, lookup), first_time, "key ", key);
        }
    }
    BC_ASSERT(inserted.insert(0) && probed.keeps(0u, lookup), "the key 0 is new");
    BC_ASSERT(probed.capacity() == 16u, "no growth");
}

// A set made where memory still holds its first key everywhere, as where a set of that
// key lived before: the first look at a key whose first slot is the last reads the copy
// of slot 0 behind it, which the new set must have cleared. For each size of the table
// inside the set, on both look-ups.
template <class K>
void assert_first_key_new_over_old_memory(std::size_t expected_keys, int bits) {
    using Set = detail::FlatKeySet<K>;
    const K key = keys_in_last_slot(bits, 1).front();
    alignas(Set) unsigned char storage[sizeof(Set)];
    for (const bool through_lookup : {false, true}) {
        // Written through a volatile pointer, so that the compiler keeps what is written
        // before the set's lifetime begins.
        volatile unsigned char* const raw = storage;
        for (std::size_t i = 0; i < sizeof storage; ++i) {
            raw[i] = static_cast<unsigned char>(key >> (8 * (i % sizeof(K))));
        }
        Set* const set = ::new (static_cast<void*>(storage)) Set(expected_keys);
        BC_ASSERT_EQ(set->capacity(), std::size_t{1} << bits);
        auto lookup = set->lookup();
        const bool is_new = through_lookup ? set->keeps(key, lookup) : set->insert(key);
        set->~Set();
        BC_ASSERT(is_new, sizeof(K) * 8, "-bit key ", +key, " in a table of ", 1 << bits,
                  " slots, through ", through_lookup ? "the look-up" : "insert",
                  ": taken for known");
    }
}

BRINDLECOT_CHECK(flat_set_clears_the_copy_of_its_first_slot) {
    for (const auto& [expected_keys, bits] :
         std::array<std::pair<std::size_t, int>, 3>{{{1, 4}, {8, 5}, {16, 6}}}) {
        assert_first_key_new_over_old_memory<std::uint32_t>(expected_keys, bits);
        assert_first_key_new_over_old_memory<std::uint64_t>(expected_keys, bits);
    }
}

struct Event {
    std::uint32_t key = 0;
    bool keyed = false;
    std::uint32_t serial = 0;
    friend bool operator==(const Event&, const Event&) = default;
};

struct FlatKeyedEvent : Event {
    [[nodiscard]] std::optional<std::uint32_t> dedupe_key() const {
        return keyed ? std::optional<std::uint32_t>{key} : std::nullopt;
    }
};

struct HashKeyedEvent : Event {
    [[nodiscard]] std::optional<WrappedKey> dedupe_key() const {
        return keyed ? std::optional<WrappedKey>{WrappedKey{key}} : std::nullopt;
    }
};

BRINDLECOT_CHECK(both_sets_keep_the_same_events) {
    std::mt19937 random{99u};
    for (const std::size_t count : {0u, 1u, 16u, 300u, 1000u, 20000u}) {
        for (const std::uint32_t distinct : {1u, 4u, 250u, 0xFFFFFFFFu}) {
            std::vector<FlatKeyedEvent> flat;
            std::vector<HashKeyedEvent> hashed;
            for (std::uint32_t i = 0; i < count; ++i) {
                const Event e{static_cast<std::uint32_t>(random() % distinct), random() % 5 != 0,
                              i};
                flat.push_back({e});
                hashed.push_back({e});
            }
            const auto kept_flat = dedupe_events(std::move(flat));
            const auto kept_hashed = dedupe_events(std::move(hashed));
            BC_ASSERT_EQ(kept_flat.size(), kept_hashed.size(), count, " events over ", distinct,
                         " keys");
            for (std::size_t i = 0; i < kept_flat.size(); ++i) {
                BC_ASSERT(static_cast<const Event&>(kept_flat[i]) ==
                              static_cast<const Event&>(kept_hashed[i]),
                          "event ", i, " of ", count, " over ", distinct, " keys");
            }
        }
    }
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("traits::further::key_set::", both_sets_keep_the_same_events),
    BRINDLECOT_CHECK_ROW("traits::further::key_set::",
                         flat_set_answers_as_unordered_set_for_every_integer_width),
    BRINDLECOT_CHECK_ROW("traits::further::key_set::", flat_set_clears_the_copy_of_its_first_slot),
    BRINDLECOT_CHECK_ROW("traits::further::key_set::", flat_set_finds_every_key_it_was_given),
    BRINDLECOT_CHECK_ROW("traits::further::key_set::",
                         flat_set_finds_keys_that_wrap_round_its_table),
};

}  // namespace
}  // namespace brindlecot::traits::further_tests

BRINDLECOT_TEST_PROGRAM(brindlecot::traits::further_tests::checks)
