/*
 * Checks the functions that put lists of records in order, and the cursor that looks texts up in a
 * sorted list. The record orderings rearrange pointers in place while the records stay where they
 * are, so the tests compare either addresses or one text field read through the pointers. Records
 * with equal keys have to keep their list order, and to make that visible the tests give them
 * different values in a field outside the key. Texts are expected in byte order, times and
 * versions in numeric order.
 */
#include "brevane/orderings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace vyr {
namespace {

// The largest 64-bit time. A comparison that went through a signed type would read it as -1 and
// put it first instead of last.
constexpr std::uint64_t kMaxTime = 18446744073709551615ull;

// The events' addresses, in list order, as the fold holds them.
template <class Event>
std::vector<const Event*> pointers(const std::vector<Event>& events) {
    std::vector<const Event*> list;
    for (const Event& event : events) list.push_back(&event);
    return list;
}

// Field is a pointer to a text member, such as &Decision::outcome. The result follows the order of
// the list, not that of the records.
template <class Event, class Field>
std::vector<std::string> texts(const std::vector<const Event*>& list, Field field) {
    std::vector<std::string> result;
    for (const Event* event : list) result.push_back(event->*field);
    return result;
}

TEST(Orderings, EmptyAndSingleListsAreUnchanged) {
    std::vector<const Decision*> empty;
    order_decisions(empty);
    EXPECT_TRUE(empty.empty());
    const Decision decision{.at_ms = 3, .decision_id = "d"};
    std::vector<const Decision*> one = {&decision};
    order_decisions(one);
    // Compares addresses, so the list must still point at the same record and not merely at an
    // equal one.
    EXPECT_EQ(one, std::vector<const Decision*>{&decision});
}

TEST(OrderByText, TextsCompareAsUnsignedBytesShorterFirst) {
    // "\xc3\xa9" is e with an acute accent: its first byte is above 0x7F.
    std::vector<std::string> texts = {"b", "\xc3\xa9", "ab", "~", "Z", "a", ""};
    // The return type is spelled out because a plain lambda would return a copy of the text, and
    // the key is meant to refer to the text inside the item.
    order_by_text(texts, [](const std::string& text) -> const std::string& { return text; });
    // A text comes before the longer ones it begins, as "a" before "ab". "~" is 0x7E and the
    // accented letter starts with 0xC3, so comparing as signed bytes would move that letter ahead
    // of "Z".
    EXPECT_EQ(texts, (std::vector<std::string>{"", "Z", "a", "ab", "b", "~", "\xc3\xa9"}));
}

// The first eight bytes settle most comparisons; texts that share them, or
// that differ only past them or in their length, are compared whole.
TEST(OrderByText, AgreesWithAStableSortOfTheWholeTexts) {
    std::mt19937 random(31);
    // The parts are chosen around the length of eight. "abcdefg" followed by "h" spells the same
    // text as "abcdefgh", so equal texts also arise from different draws. The zero byte needs its
    // explicit length, since a plain literal would end before it. It yields pairs such as "a" and
    // "a" plus a zero byte, which look alike once padded with zeros to eight bytes and differ only
    // in length.
    const std::vector<std::string> parts = {"", "a", "abcdefgh", "abcdefg", std::string("\0", 1), "\xff", "h", "z"};
    for (int round = 0; round < 500; ++round) {
        std::vector<std::pair<std::string, int>> items;
        for (int i = static_cast<int>(random() % 30); i > 0; --i) {
            std::string text;
            for (int k = static_cast<int>(random() % 4); k > 0; --k) text += parts[random() % parts.size()];
            // The number is the item's place in the unsorted list, taken before the item is added.
            // It tells equal texts apart, so a swapped tie shows up in the comparison.
            items.emplace_back(text, static_cast<int>(items.size()));
        }
        auto expected = items;
        // Compares the texts alone. Comparing whole pairs would let the numbers break ties and
        // hide what stability does.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        order_by_text(items, [](const std::pair<std::string, int>& item) -> const std::string& { return item.first; });
        ASSERT_EQ(items, expected) << "round " << round;
    }
}

// Time decides first: "z" at 9 leads, and "a" at the largest time comes last. At time 10 the ids
// compare as text, so "d-10" precedes "d-9" because '1' is less than '9'. Of the two "d-9" the one
// marked "second" was listed later and has to stay later.
TEST(Orderings, DecisionsComeByTimeThenIdAsText) {
    const std::vector<Decision> decisions = {
        {.at_ms = kMaxTime, .decision_id = "a"},
        {.at_ms = 10, .decision_id = "d-9"},
        {.at_ms = 9, .decision_id = "z"},
        {.at_ms = 10, .decision_id = "d-10"},
        {.at_ms = 10, .decision_id = "d-9", .outcome = "second"},
    };
    std::vector<const Decision*> list = pointers(decisions);
    order_decisions(list);
    EXPECT_EQ(texts(list, &Decision::decision_id), (std::vector<std::string>{"z", "d-10", "d-9", "d-9", "a"}));
    EXPECT_EQ(list[3]->outcome, "second");
}

// The loss categories only mark the records. Two losses share time 1 and id "a", and the one
// marked "second" is listed first and must stay first, which shows that the category takes no part
// in the order. The loss at time 2 has no category and reads as "".
TEST(Orderings, TimedRecordListsComeByTimeThenId) {
    const std::vector<LossEvent> losses = {{.at_ms = 2, .loss_id = "a"},
                                           {.at_ms = 1, .loss_id = "b", .loss_category = "b"},
                                           {.at_ms = 1, .loss_id = "a", .loss_category = "second"},
                                           {.at_ms = 1, .loss_id = "a", .loss_category = "first"}};
    std::vector<const LossEvent*> loss_list = pointers(losses);
    order_loss_events(loss_list);
    EXPECT_EQ(texts(loss_list, &LossEvent::loss_category), (std::vector<std::string>{"second", "first", "b", ""}));

    const std::vector<ClaimEvent> claims = {{.at_ms = 2, .claim_id = "a"}, {.at_ms = 1, .claim_id = "b"}};
    std::vector<const ClaimEvent*> claim_list = pointers(claims);
    order_claim_events(claim_list);
    EXPECT_EQ(texts(claim_list, &ClaimEvent::claim_id), (std::vector<std::string>{"b", "a"}));

    const std::vector<Consequence> consequences = {
        {.at_ms = 1, .consequence_id = "b"}, {.at_ms = 2, .consequence_id = "a"}, {.at_ms = 1, .consequence_id = "a"}};
    std::vector<const Consequence*> consequence_list = pointers(consequences);
    order_consequences(consequence_list);
    // The two records with id "a" end up apart, at times 1 and 2 with "b" between them, because
    // the id counts only among equal times.
    EXPECT_EQ(texts(consequence_list, &Consequence::consequence_id), (std::vector<std::string>{"a", "b", "a"}));

    const std::vector<EnterpriseAcquisition> acquisitions = {
        {.at_ms = 5, .acquisition_id = "a"}, {.at_ms = 4, .acquisition_id = "c"}, {.at_ms = 4, .acquisition_id = "b"}};
    std::vector<const EnterpriseAcquisition*> acquisition_list = pointers(acquisitions);
    order_acquisitions(acquisition_list);
    EXPECT_EQ(texts(acquisition_list, &EnterpriseAcquisition::acquisition_id),
              (std::vector<std::string>{"b", "c", "a"}));

    const std::vector<ModelInfluenceRecord> influences = {{.at_ms = 7, .influence_id = "i2"},
                                                          {.at_ms = 8, .influence_id = "i1"}};
    std::vector<const ModelInfluenceRecord*> influence_list = pointers(influences);
    order_model_influences(influence_list);
    EXPECT_EQ(texts(influence_list, &ModelInfluenceRecord::influence_id), (std::vector<std::string>{"i2", "i1"}));
}

TEST(Orderings, VersionListsComeByIdThenVersionAsANumber) {
    const std::vector<ModelRegister> models = {
        {.model_id = "m", .version = 10}, {.model_id = "l", .version = 99}, {.model_id = "m", .version = 9}};
    std::vector<const ModelRegister*> model_list = pointers(models);
    order_model_versions(model_list);
    // This is l 99, m 9, m 10. If versions were compared as text, 10 would come before 9.
    EXPECT_EQ(model_list, (std::vector<const ModelRegister*>{&models[1], &models[2], &models[0]}));

    // Version 1 has no amended_by and reads as "". The two amendments to version 2 tie on id and
    // number and keep their list order.
    const std::vector<PolicyAmend> policies = {{.policy_id = "p", .new_version = 2, .amended_by = "first"},
                                               {.policy_id = "p", .new_version = 1},
                                               {.policy_id = "p", .new_version = 2, .amended_by = "second"}};
    std::vector<const PolicyAmend*> policy_list = pointers(policies);
    order_policy_versions(policy_list);
    EXPECT_EQ(texts(policy_list, &PolicyAmend::amended_by), (std::vector<std::string>{"", "first", "second"}));
}

TEST(Orderings, PrincipalsComeByPrincipalThenAuthority) {
    // In authority_id order, as the grants are collected.
    const std::vector<Grant> grants = {{.authority_id = "g1", .granted_to = "bob"},
                                       {.authority_id = "g2", .granted_to = "alice"},
                                       {.authority_id = "g3", .granted_to = "alice"},
                                       {.authority_id = "g4", .granted_to = "Alice"}};
    std::vector<const Grant*> list = pointers(grants);
    order_principals_with_authority(list);
    // "Alice" comes first because capital letters have smaller byte values than small ones. The
    // two grants to alice stay in authority_id order, g2 before g3.
    EXPECT_EQ(list, (std::vector<const Grant*>{&grants[3], &grants[1], &grants[2], &grants[0]}));
}

// Library sorts often handle short lists by insertion, which happens to keep ties in order, so a
// sort that is not stable might pass the short cases above and fail only at this length.
TEST(Orderings, LongListsAreStableLikeShortOnes) {
    // 30 decisions at three times, given newest first; ties keep their order.
    std::vector<Decision> decisions;
    for (int i = 0; i < 30; ++i) {
        // Whole-number division makes three blocks of ten: i from 0 to 9 gets time 3, 10 to 19
        // time 2, and 20 to 29 time 1. The outcome records the place in the list.
        decisions.push_back({.at_ms = 3u - i / 10u, .decision_id = "d", .outcome = std::to_string(i)});
    }
    std::vector<const Decision*> list = pointers(decisions);
    order_decisions(list);
    std::vector<std::string> expected;
    // The last block has the earliest time and so comes first, while inside a block the numbers
    // still rise: 20 to 29, then 10 to 19, then 0 to 9.
    for (int block : {2, 1, 0}) {
        for (int i = 0; i < 10; ++i) expected.push_back(std::to_string(block * 10 + i));
    }
    EXPECT_EQ(texts(list, &Decision::outcome), expected);
}

// The items have to be sorted by the text the key function returns, and the texts asked for may
// repeat but not go back. Of several items with one text the first is found, here the "a" with
// number 1 and not the one with 2.
TEST(SortedTextCursor, FindsTheFirstItemOfEachTextAskedInAscendingOrder) {
    const std::vector<std::pair<std::string, int>> items = {{"", 0}, {"a", 1}, {"a", 2}, {"ab", 3}, {"c", 4}};
    SortedTextCursor cursor(items,
                            [](const std::pair<std::string, int>& item) -> const std::string& { return item.first; });
    EXPECT_EQ(cursor.find("")->second, 0);
    EXPECT_EQ(cursor.find("a")->second, 1);
    // Asking again for the same text finds the same item.
    EXPECT_EQ(cursor.find("a")->second, 1);
    // A miss must not use up the item after it: "aa" falls between "a" and "ab", and "ab" still
    // has to be found by the next call.
    EXPECT_EQ(cursor.find("aa"), nullptr);
    EXPECT_EQ(cursor.find("ab")->second, 3);
    EXPECT_EQ(cursor.find("b"), nullptr);
    EXPECT_EQ(cursor.find("c")->second, 4);
    // "d" lies past the last item. The call after it starts with no items left and must give null
    // again.
    EXPECT_EQ(cursor.find("d"), nullptr);
    EXPECT_EQ(cursor.find("e"), nullptr);
}

}  // namespace
}  // namespace vyr
