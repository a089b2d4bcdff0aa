/*
 * Writes decision records into a JsonObject and compares its canonical JSON text in full, so key
 * order, number format and omitted keys are all checked at once. Each writer puts its result under
 * one fixed key of the object it is given. Keys come out in alphabetical order, whatever the order
 * of the struct's fields.
 */
#include <gtest/gtest.h>

#include <limits>

#include "auth_events/decision_records_writer.hpp"
#include "brevane/canonical_json.hpp"

namespace vyr {
namespace {

TEST(WriteFeatureAttribution, WritesEachRecordInOrder) {
    JsonObject object;
    // The whole number 2.0 must keep its `.0` in the output, so a weight still reads as a floating
    // point number.
    write_feature_attribution(object, {{"age", "42", 0.5}, {"zip", "", 2.0}});
    EXPECT_EQ(canonical_json(object), R"({"feature_attribution":[{"feature_name":"age","value":"42","weight":0.5},)"
                                      R"({"feature_name":"zip","value":"","weight":2.0}]})");
}

TEST(WriteFeatureAttribution, EmptyListIsAnEmptyArray) {
    JsonObject object;
    write_feature_attribution(object, {});
    EXPECT_EQ(canonical_json(object), R"({"feature_attribution":[]})");
}

TEST(WriteFeatureAttribution, ReplacesAnEarlierValueAndNonFiniteWeightIsNull) {
    // The key starts out holding a string, so the output proves that the writer overwrites the
    // entry instead of keeping the old one. JSON has no infinity, hence the null weight.
    JsonObject object{{"feature_attribution", "old"}};
    write_feature_attribution(object, {{"f", "v", std::numeric_limits<double>::infinity()}});
    EXPECT_EQ(canonical_json(object), R"({"feature_attribution":[{"feature_name":"f","value":"v","weight":null}]})");
}

TEST(WriteCounterfactualProbes, WritesEveryField) {
    JsonObject object;
    // The initialisers give the name first and the alternative value second, while the output has
    // them the other way round because its keys are sorted.
    write_counterfactual_probes(object, {{"age", "30", 0.25, true}, {"zip", "9", 1.0, false}});
    EXPECT_EQ(
        canonical_json(object),
        R"({"counterfactual_probes":[)"
        R"({"alternative_value":"30","feature_name":"age","resulting_score":0.25,"would_have_changed_outcome":true},)"
        R"({"alternative_value":"9","feature_name":"zip","resulting_score":1.0,"would_have_changed_outcome":false}]})");
}

TEST(WriteResponsibilityChain, TimestampAloneWhenNoTextIsPresent) {
    JsonObject object;
    write_responsibility_chain(object, ResponsibilityChain{});
    EXPECT_EQ(canonical_json(object), R"({"responsibility_chain":{"responsibility_timestamp_ms":0}})");
}

TEST(WriteResponsibilityChain, WritesPresentTextsEmptyOnesIncluded) {
    ResponsibilityChain chain;
    // An empty text counts as present and must be written as `""`; only a text without a value
    // loses its key.
    chain.supervisor = "";
    chain.actor = "a";
    chain.policy_owner = "po";
    chain.model_owner = "mo";
    chain.approving_authority = "aa";
    chain.asset_owner = "ao";
    chain.delegated_from = "df";
    chain.responsibility_timestamp_ms = 18446744073709551615ull;
    JsonObject object;
    write_responsibility_chain(object, chain);
    EXPECT_EQ(canonical_json(object),
              R"({"responsibility_chain":{"actor":"a","approving_authority":"aa","asset_owner":"ao",)"
              R"("delegated_from":"df","model_owner":"mo","policy_owner":"po",)"
              R"("responsibility_timestamp_ms":18446744073709551615,"supervisor":""}})");

    // Resetting removes the values, so both keys must vanish from the output. A fresh object
    // receives the second write, which keeps entries of the first from hiding a mistake.
    chain.actor.reset();
    chain.delegated_from.reset();
    JsonObject partial;
    write_responsibility_chain(partial, chain);
    EXPECT_EQ(canonical_json(partial), R"({"responsibility_chain":{"approving_authority":"aa","asset_owner":"ao",)"
                                       R"("model_owner":"mo","policy_owner":"po",)"
                                       R"("responsibility_timestamp_ms":18446744073709551615,"supervisor":""}})");
}

}  // namespace
}  // namespace vyr
