// SPDX-License-Identifier: MIT
// Further tests of event de-duplication: the reduction on lists of every shape, the
// life of each event (moved, never copied; returned or destroyed exactly once, the
// duplicates as soon as they are found), key types other than 32 bits, and the event
// types the capability accepts.

#include "test_main.hpp"
#include "traits/test_event.hpp"

#include <brindlecot/traits.hpp>
#include <brindlecot_runner/assertions.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brindlecot::traits::further_tests {
namespace {

using tests::Other;
using tests::TestEvent;
using tests::Update;

// --- the reduction ------------------------------------------------------------------

struct Case {
    std::string_view what;
    std::vector<TestEvent> input;
    std::vector<TestEvent> expected;
};

BRINDLECOT_CHECK(reduces_lists_of_every_shape) {
    const std::array<Case, 10> cases{{
        {"empty", {}, {}},
        {"one event", {{Update{4, "x"}}}, {{Update{4, "x"}}}},
        {"keyless only, equal ones too",
         {{Other{3}}, {Other{1}}, {Other{3}}, {Other{2}}},
         {{Other{3}}, {Other{1}}, {Other{3}}, {Other{2}}}},
        {"one key", {{Update{7, "a"}}, {Update{7, "b"}}, {Update{7, "c"}}}, {{Update{7, "c"}}}},
        {"distinct keys keep their order",
         {{Update{3, "a"}}, {Update{1, "b"}}, {Update{2, "c"}}},
         {{Update{3, "a"}}, {Update{1, "b"}}, {Update{2, "c"}}}},
        {"keyless between duplicates",
         {{Other{1}},
          {Update{5, "old"}},
          {Other{2}},
          {Update{6, "x"}},
          {Other{3}},
          {Update{5, "new"}},
          {Other{4}}},
         {{Other{1}}, {Other{2}}, {Update{6, "x"}}, {Other{3}}, {Update{5, "new"}}, {Other{4}}}},
        {"interleaved keys",
         {{Update{1, "a"}},
          {Update{2, "a"}},
          {Update{1, "b"}},
          {Update{2, "b"}},
          {Update{3, "a"}},
          {Update{1, "c"}}},
         {{Update{2, "b"}}, {Update{3, "a"}}, {Update{1, "c"}}}},
        {"the latest wins even when equal to an earlier one",
         {{Update{9, "same"}}, {Other{0}}, {Update{9, "same"}}},
         {{Other{0}}, {Update{9, "same"}}}},
        {"key 0 is a key like any other",
         {{Update{0, "a"}}, {Other{0}}, {Update{0, "b"}}},
         {{Other{0}}, {Update{0, "b"}}}},
        {"largest keys",
         {{Update{0xFFFFFFFF, "a"}}, {Update{0xFFFFFFFE, "b"}}, {Update{0xFFFFFFFF, "c"}}},
         {{Update{0xFFFFFFFE, "b"}}, {Update{0xFFFFFFFF, "c"}}}},
    }};
    for (const Case& c : cases) {
        BC_ASSERT_EQ(dedupe_events(c.input), c.expected, c.what);
    }
}

// Many rounds over the same keys, each round followed by a keyless event: all keyless
// events stay, and the last round is the only keyed one left.
// GCC 12 at -O2 follows the string alternative's move into the vector even for an
// `Other` event and reports its length as maybe uninitialized; it is not.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
BRINDLECOT_CHECK(long_list_keeps_the_last_round) {
    constexpr std::uint32_t rounds = 1000;
    constexpr std::uint32_t keys = 97;
    std::vector<TestEvent> events;
    for (std::uint32_t round = 0; round < rounds; ++round) {
        for (std::uint32_t key = 0; key < keys; ++key) {
            events.push_back({Update{key, std::to_string(round)}});
        }
        events.push_back({Other{round}});
    }
    std::vector<TestEvent> expected;
    for (std::uint32_t round = 0; round + 1 < rounds; ++round) {
        expected.push_back({Other{round}});
    }
    for (std::uint32_t key = 0; key < keys; ++key) {
        expected.push_back({Update{key, std::to_string(rounds - 1)}});
    }
    expected.push_back({Other{rounds - 1}});
    BC_ASSERT_EQ(dedupe_events(std::move(events)), expected);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// --- the life of each event ---------------------------------------------------------

// What happened to the events of one list.
struct Ledger {
    std::size_t copies = 0;
    std::ptrdiff_t alive = 0;      // objects, moved-from ones included
    std::vector<std::string> log;  // "key N" and "destroyed N", in order
};

// An event that records in its ledger every copy, every key query and the destruction
// of every event that still holds its value.
class TrackedEvent {
public:
    TrackedEvent(Ledger& ledger, int id, std::optional<std::uint32_t> key)
        : ledger_(&ledger), id_(id), key_(key) {
        ++ledger_->alive;
    }
    TrackedEvent(const TrackedEvent& other)
        : ledger_(other.ledger_), id_(other.id_), key_(other.key_) {
        ++ledger_->alive;
        ++ledger_->copies;
    }
    TrackedEvent(TrackedEvent&& other) noexcept
        : ledger_(other.ledger_), id_(std::exchange(other.id_, moved_from)), key_(other.key_) {
        ++ledger_->alive;
    }
    // Self-assignment is harmless here: it copies the same id and key over themselves.
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
    TrackedEvent& operator=(const TrackedEvent& other) {
        ++ledger_->copies;
        id_ = other.id_;
        key_ = other.key_;
        return *this;
    }
    TrackedEvent& operator=(TrackedEvent&& other) noexcept {
        id_ = std::exchange(other.id_, moved_from);
        key_ = other.key_;
        return *this;
    }
    ~TrackedEvent() {
        --ledger_->alive;
        if (id_ != moved_from) {
            ledger_->log.push_back("destroyed " + std::to_string(id_));
        }
    }

    [[nodiscard]] std::optional<std::uint32_t> dedupe_key() const {
        ledger_->log.push_back("key " + std::to_string(id_));
        return key_;
    }
    [[nodiscard]] int id() const { return id_; }

private:
    static constexpr int moved_from = -1;
    Ledger* ledger_;
    int id_;
    std::optional<std::uint32_t> key_;
};

std::vector<int> ids(const std::vector<TrackedEvent>& events) {
    std::vector<int> out;
    out.reserve(events.size());
    for (const TrackedEvent& e : events) {
        out.push_back(e.id());
    }
    return out;
}

BRINDLECOT_CHECK(events_are_moved_and_each_returned_or_destroyed_once) {
    Ledger ledger;
    {
        // The list of the self-check: keys 1, none, 1, 2, none, 1.
        std::vector<TrackedEvent> events;
        events.reserve(6);
        const std::array<std::optional<std::uint32_t>, 6> keys{1, std::nullopt, 1,
                                                               2, std::nullopt, 1};
        for (int id = 0; id < 6; ++id) {
            events.emplace_back(ledger, id, keys[static_cast<std::size_t>(id)]);
        }
        const std::vector<TrackedEvent> result = dedupe_events(std::move(events));

        BC_ASSERT_EQ(ids(result), (std::vector<int>{1, 3, 4, 5}));
        BC_ASSERT_EQ(ledger.copies, std::size_t{0}, "copies made");
        BC_ASSERT_EQ(ledger.alive, std::ptrdiff_t{4}, "objects alive: the result's only");
        // One key query per event, latest first; each duplicate is destroyed before the
        // next event is looked at.
        BC_ASSERT_EQ(ledger.log,
                     (std::vector<std::string>{"key 5", "key 4", "key 3", "key 2", "destroyed 2",
                                               "key 1", "key 0", "destroyed 0"}));
    }
    BC_ASSERT_EQ(ledger.alive, std::ptrdiff_t{0});
    std::vector<std::string> destroyed(ledger.log.begin() + 8, ledger.log.end());
    std::sort(destroyed.begin(), destroyed.end());
    BC_ASSERT_EQ(destroyed, (std::vector<std::string>{"destroyed 1", "destroyed 3", "destroyed 4",
                                                      "destroyed 5"}));
}

// An event that cannot be copied at all.
struct MoveOnlyEvent {
    std::optional<std::uint32_t> key;
    std::unique_ptr<std::string> payload;
    [[nodiscard]] std::optional<std::uint32_t> dedupe_key() const { return key; }
};
static_assert(!std::copy_constructible<MoveOnlyEvent>);

BRINDLECOT_CHECK(move_only_events) {
    struct Item {
        std::optional<std::uint32_t> key;
        std::string_view text;
    };
    constexpr std::array<Item, 5> items{
        {{3, "a"}, {std::nullopt, "b"}, {3, "c"}, {4, "d"}, {std::nullopt, "e"}}};
    std::vector<MoveOnlyEvent> events;
    events.reserve(items.size());
    for (const Item& item : items) {
        events.push_back({item.key, std::make_unique<std::string>(item.text)});
    }
    const std::vector<MoveOnlyEvent> result = dedupe_events(std::move(events));
    std::vector<std::string> texts;
    for (const MoveOnlyEvent& e : result) {
        BC_ASSERT(e.payload != nullptr, "an event lost its payload");
        texts.push_back(*e.payload);
    }
    BC_ASSERT_EQ(texts, (std::vector<std::string>{"b", "c", "d", "e"}));
}

// --- other key types ----------------------------------------------------------------

template <class K>
struct KeyedEvent {
    std::optional<K> key;
    int id = 0;
    [[nodiscard]] std::optional<K> dedupe_key() const { return key; }
};

template <class K>
std::vector<int> kept_ids(std::vector<KeyedEvent<K>> events) {
    std::vector<int> out;
    for (const KeyedEvent<K>& e : dedupe_events(std::move(events))) {
        out.push_back(e.id);
    }
    return out;
}

BRINDLECOT_CHECK(text_keys) {
    BC_ASSERT_EQ(
        kept_ids<std::string>({{"a", 0}, {std::nullopt, 1}, {"b", 2}, {"", 3}, {"a", 4}, {"", 5}}),
        (std::vector<int>{1, 2, 4, 5}));
}

// 64-bit keys that differ only above the low 32 bits stay apart.
BRINDLECOT_CHECK(wide_keys) {
    BC_ASSERT_EQ(
        kept_ids<std::uint64_t>({{0x1'00000001, 0}, {0x1, 1}, {0x2'00000001, 2}, {0x1, 3}}),
        (std::vector<int>{0, 2, 3}));
}

// --- the capability -----------------------------------------------------------------

struct NoKey {};
struct BareKey {
    [[nodiscard]] std::uint32_t dedupe_key() const { return 0; }
};
struct NonConstKey {
    [[nodiscard]] std::optional<std::uint32_t> dedupe_key() { return 0; }
};
struct UnhashableKey {
    [[nodiscard]] std::optional<std::vector<int>> dedupe_key() const { return std::nullopt; }
};

static_assert(DedupeKeyed<TestEvent>);
static_assert(std::same_as<dedupe_key_t<TestEvent>, std::uint32_t>);
static_assert(DedupeKeyed<MoveOnlyEvent>);
static_assert(DedupeKeyed<KeyedEvent<std::string>>);
static_assert(DedupeKeyed<KeyedEvent<std::uint64_t>>);
static_assert(!DedupeKeyed<NoKey>);
static_assert(!DedupeKeyed<BareKey>);
static_assert(!DedupeKeyed<NonConstKey>);
static_assert(!DedupeKeyed<UnhashableKey>);

// --- the check-only event's debug text ----------------------------------------------

BRINDLECOT_CHECK(test_event_debug_text) {
    std::ostringstream os;
    os << std::setw(30) << std::setfill('*') << std::hex << std::showbase
       << TestEvent{Update{255, "A"}} << '|' << TestEvent{Other{10}} << '|'
       << TestEvent{Update{1, "say \"hi\""}};
    BC_ASSERT_EQ(os.str(), std::string(R"(Update(255, "A")|Other(10)|Update(1, "say \"hi\""))"));
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("traits::further::", reduces_lists_of_every_shape),
    BRINDLECOT_CHECK_ROW("traits::further::", long_list_keeps_the_last_round),
    BRINDLECOT_CHECK_ROW("traits::further::", events_are_moved_and_each_returned_or_destroyed_once),
    BRINDLECOT_CHECK_ROW("traits::further::", move_only_events),
    BRINDLECOT_CHECK_ROW("traits::further::", text_keys),
    BRINDLECOT_CHECK_ROW("traits::further::", wide_keys),
    BRINDLECOT_CHECK_ROW("traits::further::", test_event_debug_text),
};

}  // namespace
}  // namespace brindlecot::traits::further_tests

BRINDLECOT_TEST_PROGRAM(brindlecot::traits::further_tests::checks)
