/*
 * Checks the replay report from both ends: how it is put together from a run's findings, and how
 * it is printed as JSON. The closing sentence depends on the overall result and on the optional
 * signature summary, and is tested directly as well as through a built report. The printed text is
 * compared whole, so key order, indentation and the final newline are all fixed. One sample report
 * serves the cases with and without the signature section, and the expected text is cut in two
 * where that section goes.
 */
#include "bin/report.hpp"

#include <gtest/gtest.h>

namespace vyr {
namespace {

// The fully_verified flag is passed on its own and not worked out from the counts. The event
// reports and money_quote keep their defaults until a test fills them.
PqVerification summary(std::uint64_t total, std::uint64_t verified, std::uint64_t unsigned_count, std::uint64_t failed,
                       bool fully_verified) {
    return PqVerification{
        .tenant_id = "t",
        .total_events = total,
        .verified = verified,
        .no_signature_record = unsigned_count,
        .failed = failed,
        .fully_verified = fully_verified,
    };
}

TEST(DeterminationSentence, PicksOneOfFourSentences) {
    EXPECT_EQ(determination_sentence(true, summary(2, 2, 0, 0, true)),
              "PASS — Vyr was removed from the process AND every signature verified independently (L9.1).");
    EXPECT_EQ(determination_sentence(true, std::nullopt),
              "PASS — Vyr was removed from the process and the organization replayed identically.");
    // A failure with a summary that is not fully verified quotes the counts: of 7 events 3 are
    // verified, 2 unsigned and 2 failed.
    EXPECT_EQ(determination_sentence(false, summary(7, 3, 2, 2, false)),
              "FAIL (or honest-mixed) — L9.1 verification: 3/7 verified, 2 pre-L9.1 unsigned, 2 failed. "
              "Verified ≠ True remains the honest limit.");
    // With no events nothing has failed, but the flag is false, and that is enough to choose the
    // sentence with the counts, 0/0, over the structural one.
    EXPECT_EQ(determination_sentence(false, summary(0, 0, 0, 0, false)),
              "FAIL (or honest-mixed) — L9.1 verification: 0/0 verified, 0 pre-L9.1 unsigned, 0 failed. "
              "Verified ≠ True remains the honest limit.");
    // Every signature verified, so the failure lies elsewhere.
    EXPECT_EQ(determination_sentence(false, summary(2, 2, 0, 0, true)),
              "FAIL — see structural_checks and state_id_comparison.");
    // Without a summary a failure gives the same sentence as with a fully verified one.
    EXPECT_EQ(determination_sentence(false, std::nullopt), "FAIL — see structural_checks and state_id_comparison.");
}

// The five replay counts run from 1 to 5, so a count printed under the wrong key shows. The label
// holds a quote and the events file a backslash, which have to come out escaped, and target_t_ms
// is the largest unsigned 64-bit value, which a signed conversion would turn negative. The two
// verdicts differ in case while verdict_matches is true, since printing takes the flags as given.
ReplayReport small_report() {
    return ReplayReport{
        .proof_id = "p",
        .headline = "h",
        .binary = "b",
        .label = "l\"q",
        .inputs = {.events_file = "e\\v.json",
                   .manifest_file = "m.json",
                   .tenant_id = "t",
                   .tenant_root = "r",
                   .target_t_ms = 18446744073709551615u,
                   .event_count = 2},
        .structural_checks = {.every_event_parsed = true,
                              .every_event_has_signature = false,
                              .expected_verdict = "VALID",
                              .actual_verdict = "Valid",
                              .verdict_matches = true},
        .replay = {.computed_state_id = "c",
                   .active_grants = 1,
                   .active_policy_versions = 2,
                   .active_model_versions = 3,
                   .decisions_present = 4,
                   .excluded_authorities = 5},
        .state_id_comparison = {.expected = "x", .computed = "c", .matches = false},
        .confidence = {.score = 7, .checks = {{.name = "n", .passed = true, .severity = "Info", .note = "o"}}},
        .pq_verification = std::nullopt,
        .determination = "d",
        .overall_pass = false,
        .honest_scope = "s",
    };
}

// Ends with a comma after the confidence section, since another key follows with or without the
// signature section. The tail can therefore be joined directly or after that section.
constexpr const char* kReportHead =
    "{\n"
    "  \"proof_id\": \"p\",\n"
    "  \"headline\": \"h\",\n"
    "  \"binary\": \"b\",\n"
    "  \"label\": \"l\\\"q\",\n"
    "  \"inputs\": {\n"
    "    \"events_file\": \"e\\\\v.json\",\n"
    "    \"manifest_file\": \"m.json\",\n"
    "    \"tenant_id\": \"t\",\n"
    "    \"tenant_root\": \"r\",\n"
    "    \"target_t_ms\": 18446744073709551615,\n"
    "    \"event_count\": 2\n"
    "  },\n"
    "  \"structural_checks\": {\n"
    "    \"every_event_parsed\": true,\n"
    "    \"every_event_has_signature\": false,\n"
    "    \"expected_verdict\": \"VALID\",\n"
    "    \"actual_verdict\": \"Valid\",\n"
    "    \"verdict_matches\": true\n"
    "  },\n"
    "  \"replay\": {\n"
    "    \"computed_state_id\": \"c\",\n"
    "    \"active_grants\": 1,\n"
    "    \"active_policy_versions\": 2,\n"
    "    \"active_model_versions\": 3,\n"
    "    \"decisions_present\": 4,\n"
    "    \"excluded_authorities\": 5\n"
    "  },\n"
    "  \"state_id_comparison\": {\n"
    "    \"expected\": \"x\",\n"
    "    \"computed\": \"c\",\n"
    "    \"matches\": false\n"
    "  },\n"
    "  \"confidence\": {\n"
    "    \"score\": 7,\n"
    "    \"checks\": [\n"
    "      {\n"
    "        \"name\": \"n\",\n"
    "        \"passed\": true,\n"
    "        \"severity\": \"Info\",\n"
    "        \"note\": \"o\"\n"
    "      }\n"
    "    ]\n"
    "  },\n";

// The newline after the last brace belongs to the report text; pretty_text puts none after a
// value.
constexpr const char* kReportTail =
    "  \"determination\": \"d\",\n"
    "  \"overall_pass\": false,\n"
    "  \"honest_scope\": \"s\"\n"
    "}\n";

TEST(ReportText, WithoutVerificationGoesFromConfidenceToDetermination) {
    // An empty optional drops the pq_verification key entirely; it is not printed as null.
    EXPECT_EQ(report_text(small_report()), std::string(kReportHead) + kReportTail);
}

TEST(ReportText, PrintsTheVerificationSumBetweenConfidenceAndDetermination) {
    ReplayReport report = small_report();
    // One verified and one unsigned event make the total of 2. The first event report has a
    // negative id and the second has none, which shows that a missing id keeps its key and prints
    // null, whereas the whole section disappears when it is empty.
    PqVerification pq = summary(2, 1, 1, 0, false);
    pq.money_quote = "q";
    pq.per_event_reports = {
        {.canonical_event_id_hint = -5,
         .event_kind = "grant",
         .event_at_ms = 9,
         .claimed_tenant_id = "t",
         .claimed_principal_id = "alice",
         .verdict = PqVerdict::verified,
         .explanation = "ok"},
        {.canonical_event_id_hint = std::nullopt,
         .event_kind = "revoke",
         .event_at_ms = 10,
         .claimed_tenant_id = "t",
         .claimed_principal_id = "(none)",
         .verdict = PqVerdict::no_signature_record_available,
         .explanation = "line\nbreak"},
    };
    report.pq_verification = pq;
    const std::string pq_text =
        "  \"pq_verification\": {\n"
        "    \"tenant_id\": \"t\",\n"
        "    \"total_events\": 2,\n"
        "    \"verified\": 1,\n"
        "    \"no_signature_record\": 1,\n"
        "    \"failed\": 0,\n"
        "    \"fully_verified\": false,\n"
        "    \"per_event_reports\": [\n"
        "      {\n"
        "        \"canonical_event_id_hint\": -5,\n"
        "        \"event_kind\": \"grant\",\n"
        "        \"event_at_ms\": 9,\n"
        "        \"claimed_tenant_id\": \"t\",\n"
        "        \"claimed_principal_id\": \"alice\",\n"
        "        \"verdict\": \"verified\",\n"
        "        \"explanation\": \"ok\"\n"
        "      },\n"
        "      {\n"
        "        \"canonical_event_id_hint\": null,\n"
        "        \"event_kind\": \"revoke\",\n"
        "        \"event_at_ms\": 10,\n"
        "        \"claimed_tenant_id\": \"t\",\n"
        "        \"claimed_principal_id\": \"(none)\",\n"
        "        \"verdict\": \"no_signature_record_available\",\n"
        "        \"explanation\": \"line\\nbreak\"\n"
        "      }\n"
        "    ],\n"
        "    \"money_quote\": \"q\"\n"
        "  },\n";
    EXPECT_EQ(report_text(report), std::string(kReportHead) + pq_text + kReportTail);
}

TEST(WritePqVerification, AnEmptyReportListIsTwoBrackets) {
    OrderedMembers members;
    // The function appends one member to the list it is given, so key and value can be checked
    // without printing a report. An empty list still gets its key.
    write_per_event_reports(members, {});
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].key, "per_event_reports");
    EXPECT_EQ(pretty_text(members[0].value), "[]");
}

TEST(BuildReplayReport, TakesEachValueFromWhereTheRunFoundIt) {
    Args args;
    // Byte 0xff cannot occur in UTF-8, so this file name cannot go into the JSON text unchanged.
    args.events_file = "dir/ev\xff.json";
    args.manifest_file = "m.json";
    // The expected state id and verdict differ from the run's own only in case (ABC and abc, valid
    // and Valid), so the checks below show which source each value came from.
    const Manifest manifest{.tenant_id = "tenant",
                            .tenant_root_principal = "root",
                            .target_t_ms = 50,
                            .expected_state_id = "ABC",
                            .expected_verdict = "valid",
                            .proof_label = "label"};
    ReplayOutcome outcome;
    outcome.snapshot.state_id = "abc";
    outcome.snapshot.active_grants = 3;
    outcome.snapshot.active_policy_versions = 1;
    outcome.snapshot.decisions_up_to = 2;
    // The report takes just the number of excluded entries, so four default ones are enough.
    outcome.excluded.resize(4);
    outcome.confidence = Confidence{.score = 46, .checks = {}};
    const std::optional<PqVerification> no_verification;

    // The match flags come in with the findings: true for the verdict and false for the state id,
    // though both pairs differ only in case. The report has to show both as given.
    const ReplayReport report = build_replay_report(RunFindings{
        .args = args,
        .manifest = manifest,
        .event_count = 9,
        .every_event_has_signature = true,
        .actual_verdict = "Valid",
        .verdict_matches = true,
        .state_id_matches = false,
        .outcome = outcome,
        .pq_verification = no_verification,
        .overall_pass = false,
    });

    EXPECT_EQ(report.proof_id, "first-independent-canonical-replay");
    EXPECT_EQ(report.headline, "Vyr was removed from the process and the organization still replayed identically.");
    EXPECT_EQ(report.binary, "vyr-independent-canonical-replay");
    EXPECT_EQ(report.label, "label");
    EXPECT_EQ(report.inputs.events_file, "dir/ev\xEF\xBF\xBD.json");  // U+FFFD for the stray byte
    EXPECT_EQ(report.inputs.manifest_file, "m.json");
    EXPECT_EQ(report.inputs.tenant_id, "tenant");
    EXPECT_EQ(report.inputs.tenant_root, "root");
    EXPECT_EQ(report.inputs.target_t_ms, 50u);
    EXPECT_EQ(report.inputs.event_count, 9u);
    // The findings passed in hold no such flag, yet the report states true.
    EXPECT_TRUE(report.structural_checks.every_event_parsed);
    EXPECT_TRUE(report.structural_checks.every_event_has_signature);
    EXPECT_EQ(report.structural_checks.expected_verdict, "valid");
    EXPECT_EQ(report.structural_checks.actual_verdict, "Valid");
    EXPECT_TRUE(report.structural_checks.verdict_matches);
    EXPECT_EQ(report.replay.computed_state_id, "abc");
    EXPECT_EQ(report.replay.active_grants, 3u);
    EXPECT_EQ(report.replay.active_policy_versions, 1u);
    // This count was not set in the snapshot above, so its default of 0 comes through.
    EXPECT_EQ(report.replay.active_model_versions, 0u);
    EXPECT_EQ(report.replay.decisions_present, 2u);
    EXPECT_EQ(report.replay.excluded_authorities, 4u);
    EXPECT_EQ(report.state_id_comparison.expected, "ABC");
    EXPECT_EQ(report.state_id_comparison.computed, "abc");
    EXPECT_FALSE(report.state_id_comparison.matches);
    EXPECT_EQ(report.confidence.score, 46u);
    EXPECT_FALSE(report.pq_verification.has_value());
    // This is the sentence for a failed run without a signature summary, so both inputs of the
    // choice have reached it.
    EXPECT_EQ(report.determination, "FAIL — see structural_checks and state_id_comparison.");
    EXPECT_FALSE(report.overall_pass);
    EXPECT_EQ(report.honest_scope,
              "L9.1 — verifies structural replay determinism AND, when --verify-signatures is set, per-event PQ "
              "signatures (ML-DSA-65 + FALCON-512 + SLH-DSA-SHA2-128f). Verified ≠ True. Signer identity (Phase F) "
              "remains out of scope.");
}

}  // namespace
}  // namespace vyr
