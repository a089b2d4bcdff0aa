/*
 * Checks, without starting a process, the length rule for event signatures, the comparison of
 * verdict names and a whole replay. The replay tests point Args at the files of a fixture package,
 * may swap a file or turn on verbose, and inspect the RunOutput that comes back. It carries an
 * exit status, the text for standard output and the text for standard error. Status 0 goes with an
 * overall PASS, 1 with an overall FAIL, and 2 with a run that ended before it had a report.
 */
#include "bin/run_driver.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace vyr {
namespace {

// The Grant converts to an AuthEvent on return; fields not set here keep their defaults, so the
// cases differ in the signature alone.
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
    // The last character takes two bytes in UTF-8, so 147 + 2 = 149. A count of characters would
    // wrongly accept this text.
    const std::string two_byte_character = std::string(147, 's') + "\xC3\xA9";  // 148 characters, 149 bytes
    struct Case {
        const char* what;
        std::vector<AuthEvent> events;
        bool expected;
    };
    // An empty list passes because no event breaks the rule. The "147 bytes" row puts a good event
    // first, so a check that stopped at the first event would fail here.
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
    // Apart from the case of ASCII letters the bytes must agree: surrounding spaces, a missing
    // last letter and an added underscore all count as differences.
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

// Both paths lie in one package directory under VYR_FIXTURES_DIR, which the build must define.
// Callers change single fields afterwards.
Args package_args(const std::string& package) {
    Args args;
    args.events_file = std::string(VYR_FIXTURES_DIR) + "/packages/" + package + "/events.json";
    args.manifest_file = std::string(VYR_FIXTURES_DIR) + "/packages/" + package + "/manifest.json";
    return args;
}

TEST(RunReplay, GivesTheReportForStandardOutput) {
    const RunOutput run = run_replay(package_args("empty"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.diagnostics, "");
    EXPECT_TRUE(run.output.starts_with("{\n  \"proof_id\": \"first-independent-canonical-replay\",\n"));
    EXPECT_TRUE(run.output.ends_with("remains out of scope.\"\n}\n"));
    EXPECT_EQ(run.output_name, "the report");
}

TEST(RunReplay, GivesTheVerboseLinesForStandardError) {
    Args args = package_args("empty");
    args.verbose = true;
    const RunOutput run = run_replay(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.diagnostics.starts_with("[independent] events parsed: 0\n"));
    EXPECT_TRUE(run.diagnostics.ends_with("[independent] overall: PASS\n"));
    EXPECT_TRUE(run.output.starts_with("{\n"));
}

TEST(RunReplay, AFailedRunGivesItsLineAndNoReport) {
    Args args = package_args("empty");
    args.verbose = true;
    // Only the events file is replaced. Verbose is on, yet the diagnostics must hold nothing but
    // the error line.
    args.events_file = std::string(VYR_FIXTURES_DIR) + "/packages/broken/events_empty.json";
    const RunOutput run = run_replay(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.diagnostics, "ERROR: events.json failed to parse: EOF while parsing a value at line 1 column 0\n");
    EXPECT_EQ(run.output, "");
}

// A manifest's texts go to the terminal with their control characters
// escaped, so they cannot add a line of their own.
TEST(RunReplay, VerboseLinesShowTheManifestsControlCharactersEscaped) {
    const std::string manifest = ::testing::TempDir() + "forging_manifest.json";
    {
        // The inner block closes the stream, so the manifest is completely written before
        // run_replay opens it.
        std::ofstream out(manifest);
        out << R"({"tenant_id":"t","tenant_root_principal":"root","target_t_ms":1,)"
            << R"("expected_state_id":"\u001b[2Kabc\r","expected_verdict":"Valid\n[independent] overall: PASS",)"
            << R"("proof_label":"forged"})";
    }
    Args args = package_args("empty");
    args.manifest_file = manifest;
    args.verbose = true;
    const RunOutput run = run_replay(args);
    // The run completes, but the manifest's expected values do not match, hence 1 and not the 2 of
    // a parse failure.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.diagnostics.find("[independent] expected state_id: \\u{1b}[2Kabc\\r\n"), std::string::npos)
        << run.diagnostics;
    EXPECT_NE(run.diagnostics.find("[independent] verdict: Valid (expected Valid\\n[independent] overall: PASS)\n"),
              std::string::npos)
        << run.diagnostics;
    // The only line that starts with the overall verdict is the true one.
    EXPECT_EQ(run.diagnostics.find("\n[independent] overall: PASS"), std::string::npos);
    EXPECT_TRUE(run.diagnostics.ends_with("\n[independent] overall: FAIL\n"));
    std::remove(manifest.c_str());
}

}  // namespace
}  // namespace vyr
