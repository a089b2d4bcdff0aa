/*
 * Pins down how select_events turns a list of mixed events into a replay sequence: later events
 * than the cut-off are dropped, the rest are ordered by time, and ties keep their input order. The
 * sequence holds pointers into the caller's vector, so positions can translate it back into
 * indexes, which the expectations then list.
 */
#include "brevane/event_selection.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vyr {
namespace {

// The largest 64-bit value; read as signed it would be -1 and sort before 0.
constexpr std::uint64_t kMaxTime = 18446744073709551615ull;

// Positions in `events` of the selected events, in sequence order.
std::vector<std::size_t> positions(const std::vector<AuthEvent>& events, const ReplaySequence& sequence) {
    std::vector<std::size_t> result;
    // Subtracting pointers is defined only within one array, so the sequence must have been
    // selected from this same vector.
    for (const AuthEvent* event : sequence) result.push_back(static_cast<std::size_t>(event - events.data()));
    return result;
}

TEST(SelectEvents, EmptyInputOrNothingAtOrBeforeTGivesAnEmptySequence) {
    EXPECT_TRUE(select_events({}, 100).empty());
    const std::vector<AuthEvent> events = {Grant{.at_ms = 101}, Decision{.at_ms = 200}};
    EXPECT_TRUE(select_events(events, 100).empty());
}

TEST(SelectEvents, KeepsEventsAtTAndDropsEveryKindAfterIt) {
    const std::vector<AuthEvent> events = {
        Revoke{.at_ms = 101},
        Grant{.at_ms = 100},
        PolicyRegister{.at_ms = 101},
        Decision{.at_ms = 99},
    };
    EXPECT_EQ(positions(events, select_events(events, 100)), (std::vector<std::size_t>{3, 1}));
}

TEST(SelectEvents, OrdersByTimeAndKeepsFileOrderForEqualTimes) {
    const std::vector<AuthEvent> events = {
        Decision{.at_ms = 5}, Grant{.at_ms = 3},  Revoke{.at_ms = 5},
        Grant{.at_ms = 1},    Revoke{.at_ms = 3}, Grant{.at_ms = 5},
    };
    // The times group as 1, then 3 and 3, then 5, 5 and 5, giving positions 3, then 1 and 4, then
    // 0, 2 and 5.
    EXPECT_EQ(positions(events, select_events(events, 5)), (std::vector<std::size_t>{3, 1, 4, 0, 2, 5}));
}

TEST(SelectEvents, ComparesTimesAsUnsigned) {
    const std::vector<AuthEvent> events = {Grant{.at_ms = kMaxTime}, Grant{.at_ms = 0}};
    EXPECT_EQ(positions(events, select_events(events, kMaxTime)), (std::vector<std::size_t>{1, 0}));
    EXPECT_EQ(positions(events, select_events(events, kMaxTime - 1)), (std::vector<std::size_t>{1}));
}

TEST(SelectEvents, PointsIntoTheCallersEvents) {
    const std::vector<AuthEvent> events = {Grant{.at_ms = 2, .authority_id = "g"}};
    const ReplaySequence sequence = select_events(events, 2);
    ASSERT_EQ(sequence.size(), 1u);
    EXPECT_EQ(sequence[0], &events[0]);
}

}  // namespace
}  // namespace vyr
