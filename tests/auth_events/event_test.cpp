/*
 * Checks that kind name, time and signature can be asked of an AuthEvent without naming the kind
 * it holds, sampling the first and last kinds.
 */
#include "auth_events/event.hpp"

#include <gtest/gtest.h>

namespace vyr {
namespace {

TEST(AuthEvent, AnswersKindNameTimeAndSignatureForEveryKind) {
    AuthEvent first = Grant{.at_ms = 7, .signature = "s"};
    EXPECT_EQ(event_kind_name(first), "grant");
    EXPECT_EQ(event_at_ms(first), 7u);
    EXPECT_EQ(event_signature(first), "s");

    // The largest unsigned 64-bit time must come back unchanged.
    AuthEvent last = Decision{.at_ms = 18446744073709551615ull, .signature = ""};
    EXPECT_EQ(event_kind_name(last), "decision");
    EXPECT_EQ(event_at_ms(last), 18446744073709551615ull);
    EXPECT_EQ(kEventKindTags[9], "policy_amend");
    EXPECT_EQ(kEventKindTags[17], "model_influence_record");
}

}  // namespace
}  // namespace vyr
