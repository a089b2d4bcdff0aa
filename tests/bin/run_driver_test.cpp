#include "bin/run_driver.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace vyr {
namespace {

AuthEvent grant_signed_with(std::string signature) {
    Grant grant;
    grant.authority_id = "a";
    grant.signature = std::move(signature);
    return grant;
}

AuthEvent decision_signed_with(std::string signature) {
    Decision decision;
    decision.decision_id = "d";
    decision.signature = std::move(signature);
    return decision;
}

TEST(EveryEventHasSignature, CountsBytesNotCharacters) {
    const std::string exact(148, 's');
    const std::string two_byte_character = std::string(147, 's') + "\xC3\xA9";  // 148 characters, 149 bytes
    struct Case {
        const char* what;
        std::vector<AuthEvent> events;
        bool expected;
    };
    const Case cases[] = {
        {"no events", {}, true},
        {"one of 148 bytes", {grant_signed_with(exact)}, true},
        {"kinds alike", {grant_signed_with(exact), decision_signed_with(exact)}, true},
        {"147 bytes", {grant_signed_with(exact), decision_signed_with(std::string(147, 's'))}, false},
        {"149 bytes", {decision_signed_with(std::string(149, 's'))}, false},
        {"148 characters of 149 bytes", {grant_signed_with(two_byte_character)}, false},
        {"empty signature", {grant_signed_with("")}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(every_event_has_signature(c.events), c.expected) << c.what;
}

TEST(VerdictNamesMatch, FoldsAsciiLettersOnly) {
    struct Case {
        const char* actual;
        const char* expected;
        bool matches;
    };
    const Case cases[] = {
        {"Valid", "Valid", true},
        {"Valid", "valid", true},
        {"Valid", "VALID", true},
        {"RevokedChain", "revokedCHAIN", true},
        {"Valid", "Valid ", false},
        {"Valid", " Valid", false},
        {"Valid", "Vali", false},
        {"Valid", "", false},
        {"Valid", "V\xC3\x81LID", false},  // an accented capital is no A
        {"PolicyMissing", "Policy_Missing", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(verdict_names_match(c.actual, c.expected), c.matches) << c.actual << " / " << c.expected;
    }
}

Args package_args(const std::string& package) {
    Args args;
    args.events_file = std::string(VYR_FIXTURES_DIR) + "/packages/" + package + "/events.json";
    args.manifest_file = std::string(VYR_FIXTURES_DIR) + "/packages/" + package + "/manifest.json";
    return args;
}

TEST(RunReplay, WritesTheReportToTheGivenStream) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(run_replay(package_args("empty"), out, err), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(out.str().starts_with("{\n  \"proof_id\": \"first-independent-canonical-replay\",\n"));
    EXPECT_TRUE(out.str().ends_with("remains out of scope.\"\n}\n"));
}

TEST(RunReplay, AReportThatCannotBeWrittenIsNoPass) {
    std::ostream closed(nullptr);  // every write fails
    std::ostringstream err;
    EXPECT_EQ(run_replay(package_args("empty"), closed, err), 2);
    EXPECT_EQ(err.str(), "ERROR: cannot write the report to standard output\n");
}

TEST(RunReplay, WritesVerboseLinesBeforeTheReport) {
    // One stream for both shows the order.
    std::ostringstream both;
    Args args = package_args("empty");
    args.verbose = true;
    EXPECT_EQ(run_replay(args, both, both), 0);
    EXPECT_TRUE(both.str().starts_with("[independent] events parsed: 0\n"));
    const std::size_t overall = both.str().find("[independent] overall: PASS\n{\n");
    EXPECT_NE(overall, std::string::npos);
}

}  // namespace
}  // namespace vyr
