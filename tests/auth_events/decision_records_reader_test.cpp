/*
 * Feeds small JSON texts to three record readers and compares either the whole value read or the
 * complete error message. The read_whole helper takes a text and the reader to run on it, and its
 * result carries a value or an error. Records come as objects, matched by key, or as arrays,
 * matched by position, and the success tables check that both forms give equal structs. The error
 * tables pin down which fault is reported when a text has several.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "auth_events/decision_records_reader.hpp"
#include "auth_events/reading_helpers.hpp"

namespace vyr {
namespace {

struct Case {
    const char* text;
    const char* error;
};

TEST(ReadFeatureAttributions, ObjectAndArrayFormsAreTheSameRecord) {
    // Array elements are positional: name, value, weight. The object text shuffles its keys and
    // adds an unknown `note`, whose nested content must be skipped whole before `value` can be
    // read. Weight `1` has no fraction but must arrive as the double 1.0.
    const char* texts[] = {
        R"([{"feature_name":"age","value":"42","weight":0.5},["zip","",1]])",
        R"([{"weight":0.5,"note":{"any":[null]},"value":"42","feature_name":"age"},
            {"feature_name":"zip","value":"","weight":1}])",
    };
    const std::vector<FeatureAttribution> expected = {{"age", "42", 0.5}, {"zip", "", 1.0}};
    for (const char* text : texts) {
        Result<std::vector<FeatureAttribution>> list = read_whole(text, read_feature_attributions);
        // The fatal assertion returns before value() is reached on a failed read, and the streamed
        // message is evaluated only on failure, so error() is not called on a good result.
        ASSERT_TRUE(list.ok()) << text << ": " << list.error().message;
        EXPECT_EQ(list.value(), expected) << text;
    }
    Result<std::vector<FeatureAttribution>> empty = read_whole("[]", read_feature_attributions);
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.value().empty());
}

TEST(ReadFeatureAttributions, FirstFaultyElementDecides) {
    // In `[[1,"42",0.5,1]]` the number in the name slot is reported although the array is also one
    // too long, because surplus elements are judged after the three fields are read.
    // `{"value":"42"}` lacks name and weight and reports the name, the earlier field.
    const Case cases[] = {
        {"null", "invalid type: null, expected a sequence"},
        {R"({"feature_name":"age"})", "invalid type: map, expected a sequence"},
        {"[5]", "invalid type: integer `5`, expected struct FeatureAttribution"},
        {R"([["age","42",0.5],"x"])", R"(invalid type: string "x", expected struct FeatureAttribution)"},
        {R"([["age","42"]])", "invalid length 2, expected struct FeatureAttribution with 3 elements"},
        {"[[]]", "invalid length 0, expected struct FeatureAttribution with 3 elements"},
        {R"([["age","42",0.5,1]])", "invalid length 4, expected 3 elements in sequence"},
        {R"([[1,"42",0.5,1]])", "invalid type: integer `1`, expected a string"},
        {R"([{"value":"42"}])", "missing field `feature_name`"},
        {R"([{"weight":1,"weight":2,"feature_name":"a"}])", "duplicate field `weight`"},
        {R"([{"feature_name":"a","value":"v","weight":"1"}])", R"(invalid type: string "1", expected f64)"},
        {R"([{"feature_name":"a","value":null,"weight":1}])", "invalid type: null, expected a string"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unplaced_error(read_whole(c.text, read_feature_attributions)), c.error) << c.text;
    }
}

TEST(ReadCounterfactualProbes, ReadsEachRecordInOrder) {
    // `FEATURE_NAME` differs from the real key in letter case, so it counts as unknown and its
    // number 5 raises no type error.
    Result<std::vector<CounterfactualProbe>> list = read_whole(
        R"([["age","30",-2,false],
            {"would_have_changed_outcome":true,"resulting_score":0.25,"alternative_value":"",
             "feature_name":"zip","FEATURE_NAME":5}])",
        read_counterfactual_probes);
    ASSERT_TRUE(list.ok()) << list.error().message;
    const std::vector<CounterfactualProbe> expected = {{"age", "30", -2.0, false}, {"zip", "", 0.25, true}};
    EXPECT_EQ(list.value(), expected);
}

TEST(ReadCounterfactualProbes, FirstFaultyElementDecides) {
    const Case cases[] = {
        {"null", "invalid type: null, expected a sequence"},
        {R"([true])", "invalid type: boolean `true`, expected struct CounterfactualProbe"},
        {R"([["age","30",1]])", "invalid length 3, expected struct CounterfactualProbe with 4 elements"},
        {R"([["age","30",1,true,null]])", "invalid length 5, expected 4 elements in sequence"},
        {R"([["age","30",1,"true"]])", R"(invalid type: string "true", expected a boolean)"},
        {R"([{"feature_name":"a","alternative_value":"b","resulting_score":1}])",
         "missing field `would_have_changed_outcome`"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unplaced_error(read_whole(c.text, read_counterfactual_probes)), c.error) << c.text;
    }
}

struct ChainCase {
    const char* text;
    ResponsibilityChain expected;
};

TEST(ReadResponsibilityChain, TextsMayBeAbsentOrNull) {
    // A text that is absent or null has no value, while `""` is a present, empty one. The
    // timestamp 18446744073709551615 is 2^64-1, which a detour through a double would round. The
    // full array row fixes the positional order, with the timestamp eighth.
    const ChainCase cases[] = {
        {R"({"responsibility_timestamp_ms":0})", {}},
        {R"({"actor":null,"supervisor":"","responsibility_timestamp_ms":18446744073709551615})",
         {.supervisor = "", .responsibility_timestamp_ms = 18446744073709551615u}},
        {R"({"actor":"a","supervisor":"s","policy_owner":"p","model_owner":"m",
             "approving_authority":"x","asset_owner":"o","delegated_from":"d",
             "responsibility_timestamp_ms":9,"other":[1]})",
         {"a", "s", "p", "m", "x", "o", "d", 9}},
        {R"(["a",null,null,null,null,null,null,5])", {.actor = "a", .responsibility_timestamp_ms = 5}},
        {R"(["a","s","p","m","x","o","d",9])", {"a", "s", "p", "m", "x", "o", "d", 9}},
    };
    for (const ChainCase& c : cases) {
        Result<ResponsibilityChain> chain = read_whole(c.text, read_responsibility_chain);
        ASSERT_TRUE(chain.ok()) << c.text << ": " << chain.error().message;
        EXPECT_EQ(chain.value(), c.expected) << c.text;
    }
}

TEST(ReadResponsibilityChain, ShortArrayAlwaysFailsAtTheTimestamp) {
    // The seven optional texts are passed over when the array runs out, yet still counted. So 0, 2
    // or 7 given elements all reach the required eighth field with a count of 7.
    const char* texts[] = {"[]", R"(["a","b"])", R"([null,null,null,null,null,null,null])"};
    for (const char* text : texts) {
        EXPECT_EQ(unplaced_error(read_whole(text, read_responsibility_chain)),
                  "invalid length 7, expected struct ResponsibilityChain with 8 elements")
            << text;
    }
}

TEST(ReadResponsibilityChain, Errors) {
    // A null still uses up its key, so a second `actor` is a duplicate. -1 is an integer out of
    // range, hence "invalid value", whereas `5.0` is the wrong type even though it is whole.
    const Case cases[] = {
        {R"("x")", R"(invalid type: string "x", expected struct ResponsibilityChain)"},
        {R"({"actor":"a"})", "missing field `responsibility_timestamp_ms`"},
        {R"({"actor":null,"actor":"a","responsibility_timestamp_ms":1})", "duplicate field `actor`"},
        {R"({"responsibility_timestamp_ms":-1})", "invalid value: integer `-1`, expected u64"},
        {R"({"responsibility_timestamp_ms":5.0})", "invalid type: floating point `5.0`, expected u64"},
        {R"({"actor":1,"responsibility_timestamp_ms":1})", "invalid type: integer `1`, expected a string"},
        {R"([null,null,null,null,null,null,null,1,null])", "invalid length 9, expected 8 elements in sequence"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unplaced_error(read_whole(c.text, read_responsibility_chain)), c.error) << c.text;
    }
}

}  // namespace
}  // namespace vyr
