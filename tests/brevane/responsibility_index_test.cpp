/*
 * Turns lists of decisions into an index of who held which responsibility and compares the visited
 * entries with expected ones. A helper builds the index from pointers, visits it and copies each
 * view into a record that owns its texts. The fixed cases pin the order, which is decision id,
 * then responsibility type, then principal, then list order, and show which decisions give
 * nothing. The last test compares random lists with a plain model that collects entries through
 * kChainFields and sorts them stably.
 */
#include "brevane/responsibility_index.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "brevane/astate.hpp"
#include "brevane/chain_fields.hpp"

namespace vyr {
namespace {

// The index's entries as records, in the order in which they are visited.
std::vector<ResponsibilityEntry> index_of(const std::vector<Decision>& decisions) {
    // The pointers refer into the caller's vector, which outlives the visit.
    std::vector<const Decision*> list;
    for (const Decision& decision : decisions) list.push_back(&decision);
    std::vector<ResponsibilityEntry> entries;
    // The index is a temporary that lives until the visit returns, so the callback copies the
    // viewed texts into strings instead of keeping the views.
    visit_responsibility_index(build_responsibility_index(list), [&entries](const ResponsibilityEntryView& e) {
        ResponsibilityEntry entry{.decision_id = std::string(e.decision_id),
                                  .principal = std::string(e.principal),
                                  .responsibility_type = std::string(e.responsibility_type),
                                  .at_ms = e.at_ms};
        // Set only when present, so that an entry without a delegator stays distinct from one
        // whose delegator is an empty text.
        if (e.delegated_from) entry.delegated_from = std::string(*e.delegated_from);
        entries.push_back(std::move(entry));
    });
    return entries;
}

// A decision with just an id and a chain, for tests in which the other members play no part.
Decision chained(const char* id, ResponsibilityChain chain) {
    return Decision{.decision_id = id, .responsibility_chain = std::move(chain)};
}

// The principal "act" fills two fields, actor and asset_owner, and must give two entries, since
// entries are made per field and not per person. The types come in text order, APPROVAL to
// SUPERVISION, which differs from the order of the chain's fields.
TEST(ResponsibilityIndex, FullChainGivesOneEntryPerFieldByType) {
    const std::vector<Decision> decisions{Decision{
        .at_ms = 5,
        .decision_id = "d1",
        .responsibility_chain = ResponsibilityChain{.actor = "act",
                                                    .supervisor = "sup",
                                                    .policy_owner = "pol",
                                                    .model_owner = "mod",
                                                    .approving_authority = "app",
                                                    .asset_owner = "act",
                                                    .delegated_from = "del",
                                                    .responsibility_timestamp_ms = 900},
    }};
    // The chain's own time, not the decision's; delegated_from only on its own entry.
    const std::vector<ResponsibilityEntry> expected{
        {.decision_id = "d1", .principal = "app", .responsibility_type = "APPROVAL", .at_ms = 900},
        {.decision_id = "d1", .principal = "act", .responsibility_type = "ASSET", .at_ms = 900},
        {.decision_id = "d1", .principal = "act", .responsibility_type = "EXECUTION", .at_ms = 900},
        {.decision_id = "d1", .principal = "mod", .responsibility_type = "MODEL", .at_ms = 900},
        {.decision_id = "d1",
         .principal = "del",
         .responsibility_type = "OVERSIGHT",
         .at_ms = 900,
         .delegated_from = "del"},
        {.decision_id = "d1", .principal = "pol", .responsibility_type = "POLICY", .at_ms = 900},
        {.decision_id = "d1", .principal = "sup", .responsibility_type = "SUPERVISION", .at_ms = 900},
    };
    EXPECT_EQ(index_of(decisions), expected);
}

// A decision without a chain (d1) and one whose chain names nobody (d2) both give no entries. The
// two decisions called d3 are merged into one run: the first gives boss and z, the second gives s,
// and s at time 4 comes before z at time 0 because the principal decides before the list position.
TEST(ResponsibilityIndex, SkipsMissingChainsAndKeepsDecisionsThatShareAnId) {
    const std::vector<Decision> decisions{
        {.at_ms = 1, .decision_id = "d1"},
        {.at_ms = 2, .decision_id = "d2", .responsibility_chain = ResponsibilityChain{}},
        {.at_ms = 3,
         .decision_id = "d3",
         .responsibility_chain = ResponsibilityChain{.supervisor = "z", .delegated_from = "boss"}},
        {.at_ms = 4,
         .decision_id = "d3",
         .responsibility_chain = ResponsibilityChain{.supervisor = "s", .responsibility_timestamp_ms = 4}},
    };
    const std::vector<ResponsibilityEntry> expected{
        {.decision_id = "d3",
         .principal = "boss",
         .responsibility_type = "OVERSIGHT",
         .at_ms = 0,
         .delegated_from = "boss"},
        // Entries of one type come by principal across the decisions.
        {.decision_id = "d3", .principal = "s", .responsibility_type = "SUPERVISION", .at_ms = 4},
        {.decision_id = "d3", .principal = "z", .responsibility_type = "SUPERVISION", .at_ms = 0},
    };
    EXPECT_EQ(index_of(decisions), expected);
    EXPECT_TRUE(index_of({}).empty());
    // Only decisions that give entries are held.
    const Decision bare = chained("d", ResponsibilityChain{});
    // The chain is present here but has no principal, so the decision must be left out of the
    // index itself and not just skipped during the visit.
    EXPECT_TRUE(build_responsibility_index({&bare}).chained.empty());
}

// Ids compare as text, so d10 comes before d2 because '1' is below '2'. The two d2 decisions
// differ only in their chain time, which shows which of them was visited first.
TEST(ResponsibilityIndex, ComesByDecisionIdAndDecisionsThatShareOneInListOrder) {
    const std::vector<Decision> decisions{chained("d2", {.actor = "p"}), chained("d10", {.actor = "a"}),
                                          chained("d2", {.actor = "p", .responsibility_timestamp_ms = 1}),
                                          chained("d1", {.actor = "b"})};
    std::vector<std::string> order;
    for (const ResponsibilityEntry& entry : index_of(decisions)) {
        order.push_back(entry.decision_id + "/" + entry.principal + "/" + std::to_string(entry.at_ms));
    }
    // Two entries equal in id, type and principal keep the decisions' order.
    EXPECT_EQ(order, (std::vector<std::string>{"d1/b/0", "d10/a/0", "d2/p/0", "d2/p/1"}));
}

// The index the plain way: every decision's entries in list order, sorted
// stably on the whole key.
TEST(ResponsibilityIndex, IsThePlainIndexSortedStably) {
    // A fixed seed gives the same lists on each run, so the round number in a failure is enough to
    // find the case again.
    std::mt19937 random(1218);
    // Five texts for up to eleven decisions make shared ids and principals frequent. The empty
    // text, the prefix pair d1 and d10 and a text of non-ASCII bytes cover the edges of the
    // comparison.
    const std::string texts[] = {"", "d1", "d10", "d2", "\xc3\xa9"};
    const auto some_text = [&]() -> OptText {
        if (random() % 2 == 0) return std::nullopt;
        return texts[random() % 5];
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<Decision> decisions(random() % 12);
        for (std::size_t i = 0; i < decisions.size(); ++i) {
            decisions[i].decision_id = texts[random() % 5];
            if (random() % 4 == 0) continue;
            // The position i serves as the chain's time. It is not part of the sort key, so
            // entries with equal keys can still be told apart and a lost list order shows up.
            // Braced initialisers are evaluated left to right, which keeps the random draws in a
            // fixed order.
            decisions[i].responsibility_chain = ResponsibilityChain{some_text(), some_text(), some_text(), some_text(),
                                                                    some_text(), some_text(), some_text(), i};
        }
        std::vector<ResponsibilityEntry> expected;
        for (const Decision& decision : decisions) {
            if (!decision.responsibility_chain) continue;
            for (const ChainField& field : kChainFields) {
                const OptText& principal = (*decision.responsibility_chain).*field.field;
                if (!principal) continue;
                expected.push_back({.decision_id = decision.decision_id,
                                    .principal = *principal,
                                    .responsibility_type = std::string(field.responsibility_type),
                                    .at_ms = decision.responsibility_chain->responsibility_timestamp_ms});
                // Comparing member pointers finds the delegated_from field without relying on its
                // responsibility type or its place in kChainFields.
                if (field.field == &ResponsibilityChain::delegated_from) expected.back().delegated_from = *principal;
            }
        }
        // The time and the delegator stay out of the comparison. Stability then leaves entries
        // with equal keys in list order, so a plain std::sort would not do here.
        std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
            return std::tie(a.decision_id, a.responsibility_type, a.principal) <
                   std::tie(b.decision_id, b.responsibility_type, b.principal);
        });
        ASSERT_EQ(index_of(decisions), expected) << "round " << round;
    }
}

}  // namespace
}  // namespace vyr
