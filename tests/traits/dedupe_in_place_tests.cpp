// SPDX-License-Identifier: MIT
// De-duplication in place: the input list becomes the result, an exception thrown at any
// point (by `dedupe_key`, by the key's hash or by a move) leaves every event destroyed
// exactly once, and the flat key table grows with the distinct keys it meets, through
// colliding keys and the key 0, never with the length of the list; a few keys take no
// allocation at all.

#include "counting_allocator.hpp"
#include "test_main.hpp"

#include <brindlecot/traits.hpp>
#include <brindlecot_runner/assertions.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace brindlecot::traits::in_place_tests {

struct Ledger;

// A key that reaches std::unordered_set (it is no integer) and whose hash can be made to
// throw through the ledger it points to.
struct LedgerKey {
    std::uint32_t value = 0;
    Ledger* ledger = nullptr;
    friend bool operator==(const LedgerKey& a, const LedgerKey& b) noexcept {
        return a.value == b.value;
    }
};

}  // namespace brindlecot::traits::in_place_tests

template <>
struct std::hash<brindlecot::traits::in_place_tests::LedgerKey> {
    std::size_t operator()(const brindlecot::traits::in_place_tests::LedgerKey& key) const;
};

namespace brindlecot::traits::in_place_tests {
namespace {

struct Failure {};

// Counts down to a failure: -1 never fails, 0 fails now, n fails after n more calls.
bool fails_now(int& calls_left) {
    return calls_left >= 0 && calls_left-- == 0;
}

}  // namespace

// What happened to the events of one list, and where the next failure is due.
struct Ledger {
    std::vector<int> destroyed;  // per event id: how often an object holding it ended
    int copies = 0;
    int alive = 0;  // objects, moved-from ones included
    int key_calls_left = -1;
    int hashes_left = -1;
    int moves_left = -1;
};

}  // namespace brindlecot::traits::in_place_tests

std::size_t std::hash<brindlecot::traits::in_place_tests::LedgerKey>::operator()(
    const brindlecot::traits::in_place_tests::LedgerKey& key) const {
    if (brindlecot::traits::in_place_tests::fails_now(key.ledger->hashes_left)) {
        throw brindlecot::traits::in_place_tests::Failure{};
    }
    return std::hash<std::uint32_t>{}(key.value);
}

namespace brindlecot::traits::in_place_tests {
namespace {

// An event that records its copies and the end of each value in its ledger, and whose
// key query and moves fail when the ledger says so. A failing move changes nothing.
template <class Key>
class LedgerEvent {
public:
    LedgerEvent(Ledger& ledger, int id, std::optional<std::uint32_t> key)
        : ledger_(&ledger), id_(id), key_(key) {
        ++ledger_->alive;
    }
    LedgerEvent(const LedgerEvent& other)
        : ledger_(other.ledger_), id_(other.id_), key_(other.key_) {
        ++ledger_->alive;
        ++ledger_->copies;
    }
    // Not noexcept on purpose: it may fail.
    // NOLINTNEXTLINE(performance-noexcept-move-constructor)
    LedgerEvent(LedgerEvent&& other) : ledger_(other.ledger_), id_(other.id_), key_(other.key_) {
        if (fails_now(ledger_->moves_left)) {
            throw Failure{};
        }
        other.id_ = moved_from;
        ++ledger_->alive;
    }
    LedgerEvent& operator=(const LedgerEvent& other) {
        if (this != &other) {
            end();
            id_ = other.id_;
            key_ = other.key_;
            ++ledger_->copies;
        }
        return *this;
    }
    // NOLINTNEXTLINE(performance-noexcept-move-constructor)
    LedgerEvent& operator=(LedgerEvent&& other) {
        if (fails_now(ledger_->moves_left)) {
            throw Failure{};
        }
        end();
        id_ = std::exchange(other.id_, moved_from);
        key_ = other.key_;
        return *this;
    }
    ~LedgerEvent() {
        end();
        --ledger_->alive;
    }

    [[nodiscard]] std::optional<Key> dedupe_key() const {
        if (fails_now(ledger_->key_calls_left)) {
            throw Failure{};
        }
        if (!key_) {
            return std::nullopt;
        }
        if constexpr (std::is_same_v<Key, LedgerKey>) {
            return LedgerKey{*key_, ledger_};
        } else {
            return *key_;
        }
    }
    [[nodiscard]] int id() const { return id_; }

private:
    static constexpr int moved_from = -1;

    void end() const {
        if (id_ != moved_from) {
            ++ledger_->destroyed[static_cast<std::size_t>(id_)];
        }
    }

    Ledger* ledger_;
    int id_;
    std::optional<std::uint32_t> key_;
};

// Keys 1, none, 1, 2, none, 1, 3, 3, 0, 0: duplicates, keyless events and the key 0.
constexpr std::array<std::optional<std::uint32_t>, 10> fixture_keys{
    1, std::nullopt, 1, 2, std::nullopt, 1, 3, 3, 0, 0};
const std::vector<int> fixture_kept{1, 3, 4, 5, 7, 9};

enum class FailingStep { key_query, hash, move };

struct FailureCase {
    std::string_view what;
    FailingStep step;
};

// Runs the fixture with the step failing at its `after`-th call; false when it ran to
// the end without failing. Either way every event must have ended exactly once, no
// event was copied, and a finished run kept the right events.
template <class Key>
bool run_failing(FailingStep step, int after, std::string_view what) {
    Ledger ledger;
    ledger.destroyed.assign(fixture_keys.size(), 0);
    bool failed = false;
    {
        std::vector<LedgerEvent<Key>> events;
        events.reserve(fixture_keys.size());
        for (std::size_t id = 0; id < fixture_keys.size(); ++id) {
            events.emplace_back(ledger, static_cast<int>(id), fixture_keys[id]);
        }
        (step == FailingStep::key_query ? ledger.key_calls_left
         : step == FailingStep::hash    ? ledger.hashes_left
                                        : ledger.moves_left) = after;
        try {
            const std::vector<LedgerEvent<Key>> kept = dedupe_events(std::move(events));
            std::vector<int> ids;
            ids.reserve(kept.size());
            for (const auto& event : kept) {
                ids.push_back(event.id());
            }
            BC_ASSERT_EQ(ids, fixture_kept, what, " after ", after);
        } catch (const Failure&) {
            failed = true;
        }
    }
    BC_ASSERT_EQ(ledger.alive, 0, what, " after ", after, ": objects left alive");
    BC_ASSERT_EQ(ledger.copies, 0, what, " after ", after, ": copies made");
    BC_ASSERT_EQ(ledger.destroyed, std::vector<int>(fixture_keys.size(), 1), what, " after ", after,
                 ": endings per event");
    return failed;
}

template <class Key>
void fail_at_every_step(const FailureCase& c) {
    BC_ASSERT(run_failing<Key>(c.step, 0, c.what), c.what, ": the first call did not fail");
    int after = 1;
    while (run_failing<Key>(c.step, after, c.what)) {
        ++after;
    }
}

BRINDLECOT_CHECK(a_failure_anywhere_ends_every_event_once) {
    // Integer keys: the flat table.
    for (const FailureCase& c : {FailureCase{"flat: dedupe_key throws", FailingStep::key_query},
                                 FailureCase{"flat: a move throws", FailingStep::move}}) {
        fail_at_every_step<std::uint32_t>(c);
    }
    // Other keys: std::unordered_set, whose hash may throw too.
    for (const FailureCase& c : {FailureCase{"hashed: dedupe_key throws", FailingStep::key_query},
                                 FailureCase{"hashed: the hash throws", FailingStep::hash},
                                 FailureCase{"hashed: a move throws", FailingStep::move}}) {
        fail_at_every_step<LedgerKey>(c);
    }
}

// --- in place -------------------------------------------------------------------------

struct PlainEvent {
    std::optional<std::uint32_t> key;
    int id = 0;
    [[nodiscard]] std::optional<std::uint32_t> dedupe_key() const { return key; }
};

// The result lives in the input's own storage, whatever is kept of it.
BRINDLECOT_CHECK(the_input_becomes_the_result) {
    struct Shape {
        std::string_view what;
        std::size_t length;
        std::uint32_t distinct_keys;  // 0: no keys at all
    };
    constexpr std::array<Shape, 4> shapes{{{"every key distinct", 5000, 5000},
                                           {"few keys", 5000, 3},
                                           {"one key", 100, 1},
                                           {"no keys", 100, 0}}};
    for (const Shape& shape : shapes) {
        std::vector<PlainEvent> events;
        events.reserve(shape.length);
        for (std::size_t i = 0; i < shape.length; ++i) {
            const auto key = static_cast<std::uint32_t>(i * 7919u);
            events.push_back({shape.distinct_keys == 0
                                  ? std::nullopt
                                  : std::optional<std::uint32_t>(key % shape.distinct_keys),
                              static_cast<int>(i)});
        }
        const PlainEvent* storage = events.data();
        const std::vector<PlainEvent> kept = dedupe_events(std::move(events));
        BC_ASSERT(kept.data() == storage, shape.what, ": the result moved to new storage");
        const std::size_t expected =
            shape.distinct_keys == 0 ? shape.length : std::size_t{shape.distinct_keys};
        BC_ASSERT_EQ(kept.size(), expected, shape.what);
        // The kept events are the last ones of their keys, so the tail of the input.
        for (std::size_t i = 0; i < kept.size(); ++i) {
            BC_ASSERT_EQ(kept[i].id, static_cast<int>(shape.length - kept.size() + i), shape.what,
                         ", kept event ", i);
        }
    }
}

// Up to 16 distinct integer keys fit the table inside the set, whatever the list's
// length: a list of n events starts with a table n keys fill at most a quarter, and
// never less than 16 slots or more than 64, so no list of this kind allocates at all.
BRINDLECOT_CHECK(few_integer_keys_allocate_nothing) {
    for (const std::size_t length : {0u, 1u, 2u, 3u, 4u, 5u, 8u, 15u, 16u, 17u, 64u, 1000u}) {
        const std::size_t distinct = std::min<std::size_t>(length, 16);
        std::vector<PlainEvent> events;
        events.reserve(length);
        for (std::size_t i = 0; i < length; ++i) {
            // Keys spread over the whole range, one in five events without a key.
            const auto key = static_cast<std::uint32_t>((i % distinct) * 0x9E3779B1u + 1);
            events.push_back({i % 5 == 4 ? std::nullopt : std::optional<std::uint32_t>(key),
                              static_cast<int>(i)});
        }
        const std::uint64_t before = test_support::allocations_on_this_thread();
        const std::vector<PlainEvent> kept = dedupe_events(std::move(events));
        const std::uint64_t made = test_support::allocations_on_this_thread() - before;
        BC_ASSERT_EQ(made, std::uint64_t{0}, length, " events over ", distinct, " keys");
        BC_ASSERT(kept.size() <= length, length, " events gave ", kept.size());
    }
}

// --- the growth of the flat key table ---------------------------------------------------

// Distinct keys in numbers up to 200 000, in a table that must hold them all, know them
// again, and stay within a small multiple of their number: sixteen while the table is
// small (up to 64 Ki slots, where it grows fourfold), eight beyond.
BRINDLECOT_CHECK(flat_table_grows_with_the_distinct_keys) {
    for (const std::uint32_t count : {1u, 15u, 16u, 17u, 1000u, 16385u, 200000u}) {
        detail::FlatKeySet<std::uint32_t> set;
        for (std::uint32_t k = 1; k <= count; ++k) {
            BC_ASSERT(set.insert(k * 0x9E3779B1u), "key ", k, " of ", count, " is new");
        }
        for (std::uint32_t k = 1; k <= count; ++k) {
            BC_ASSERT(!set.insert(k * 0x9E3779B1u), "key ", k, " of ", count, " is known");
        }
        const std::size_t keys = count;
        BC_ASSERT(set.capacity() >= 2 * keys, keys, " keys in ", set.capacity(), " slots");
        const std::size_t multiple = set.capacity() <= (std::size_t{1} << 16) ? 16 : 8;
        BC_ASSERT(set.capacity() <= std::max<std::size_t>(64, multiple * keys), keys, " keys in ",
                  set.capacity(), " slots");
    }
}

// Repeated keys and the key 0 take no room: a long list over few keys keeps the table
// the set starts with.
BRINDLECOT_CHECK(flat_table_does_not_grow_with_repeats) {
    detail::FlatKeySet<std::uint32_t> set;
    const std::size_t start = set.capacity();
    for (std::uint32_t round = 0; round < 100000; ++round) {
        BC_ASSERT_EQ(set.insert(round % 5), round < 5, "round ", round);
        BC_ASSERT_EQ(set.insert(0), false, "the key 0 in round ", round);
    }
    BC_ASSERT_EQ(set.capacity(), start);
}

// Keys that all hash to the last slot of the table the set starts with: each probe runs
// past the end of the table and wraps around to its start, and growth must spread them
// again.
BRINDLECOT_CHECK(flat_table_with_colliding_keys) {
    detail::FlatKeySet<std::uint32_t> set;
    const std::size_t slots = set.capacity();
    const int shift = 64 - std::countr_zero(slots);
    std::vector<std::uint32_t> keys;
    for (std::uint32_t k = 1; keys.size() < 40; ++k) {
        if (((std::uint64_t{k} * 0x9E3779B97F4A7C15u) >> shift) == slots - 1) {
            keys.push_back(k);
        }
    }
    for (std::size_t round = 0; round < 2; ++round) {
        for (const std::uint32_t key : keys) {
            BC_ASSERT_EQ(set.insert(key), round == 0, "round ", round, ", key ", key);
        }
    }
    BC_ASSERT(set.insert(0), "the key 0 is new");
    BC_ASSERT(set.insert(1234567u), "an unrelated key is new");
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("traits::in_place::", a_failure_anywhere_ends_every_event_once),
    BRINDLECOT_CHECK_ROW("traits::in_place::", few_integer_keys_allocate_nothing),
    BRINDLECOT_CHECK_ROW("traits::in_place::", flat_table_does_not_grow_with_repeats),
    BRINDLECOT_CHECK_ROW("traits::in_place::", flat_table_grows_with_the_distinct_keys),
    BRINDLECOT_CHECK_ROW("traits::in_place::", flat_table_with_colliding_keys),
    BRINDLECOT_CHECK_ROW("traits::in_place::", the_input_becomes_the_result),
};

}  // namespace
}  // namespace brindlecot::traits::in_place_tests

BRINDLECOT_TEST_PROGRAM(brindlecot::traits::in_place_tests::checks);
