/*
 * Checks how verdicts are named, how a list of per-event reports becomes one tenant summary, and
 * how a single report is filled in. The summary tests use hand-made reports, so no signature is
 * verified here and the counts can be followed by hand: verified, no_signature_record and failed
 * split total_events between them. fully_verified is expected where the list is non-empty and
 * holds nothing but verified reports.
 */
#include "vyr_auth/pq_verification.hpp"

#include <gtest/gtest.h>

namespace vyr {
namespace {

// Distinct times keep reports with the same verdict unequal, so comparing two lists also compares
// their order.
PerEventReport report_with(PqVerdict verdict, std::uint64_t at_ms) {
    return PerEventReport{.event_kind = "grant", .event_at_ms = at_ms, .verdict = verdict};
}

TEST(PqVerdictName, NamesEveryVerdictInOrder) {
    const std::pair<PqVerdict, const char*> cases[] = {
        {PqVerdict::verified, "verified"},
        {PqVerdict::structurally_invalid, "structurally_invalid"},
        {PqVerdict::dilithium_failed, "dilithium_failed"},
        {PqVerdict::falcon_failed, "falcon_failed"},
        {PqVerdict::sphincs_failed, "sphincs_failed"},
        {PqVerdict::signing_message_mismatch, "signing_message_mismatch"},
        {PqVerdict::no_signature_record_available, "no_signature_record_available"},
        {PqVerdict::public_key_not_found, "public_key_not_found"},
    };
    // A new verdict needs its own row above, because the loop checks just the listed pairs.
    for (const auto& [verdict, name] : cases) {
        EXPECT_EQ(pq_verdict_name(verdict), name);
    }
}

TEST(SummarizePqVerification, EmptyListIsNotFullyVerified) {
    const PqVerification sum = summarize_pq_verification("tenant-1", {});
    EXPECT_EQ(sum.tenant_id, "tenant-1");
    EXPECT_EQ(sum.total_events, 0u);
    EXPECT_EQ(sum.verified, 0u);
    EXPECT_EQ(sum.no_signature_record, 0u);
    EXPECT_EQ(sum.failed, 0u);
    // Zero verified out of zero events is an equal count, so fully_verified cannot rest on
    // verified == total_events alone.
    EXPECT_FALSE(sum.fully_verified);
    EXPECT_TRUE(sum.per_event_reports.empty());
    EXPECT_EQ(sum.money_quote, "Verified \xE2\x89\xA0 True. Verification proves integrity, not correctness.");
    // size() counts bytes, and the not-equal sign takes three in UTF-8: 64 characters make 66
    // bytes.
    EXPECT_EQ(sum.money_quote.size(), 66u);
}

TEST(SummarizePqVerification, MissingKeyCountsAsFailedAndListKeepsItsOrder) {
    std::vector<PerEventReport> reports = {
        report_with(PqVerdict::verified, 1),
        report_with(PqVerdict::no_signature_record_available, 2),
        report_with(PqVerdict::public_key_not_found, 3),
    };
    const PqVerification sum = summarize_pq_verification("t", reports);
    EXPECT_EQ(sum.total_events, 3u);
    EXPECT_EQ(sum.verified, 1u);
    EXPECT_EQ(sum.no_signature_record, 1u);
    // The public_key_not_found report lands here, while the missing signature record has a counter
    // of its own: 1 + 1 + 1 = 3.
    EXPECT_EQ(sum.failed, 1u);
    EXPECT_FALSE(sum.fully_verified);
    EXPECT_EQ(sum.per_event_reports, reports);
}

TEST(SummarizePqVerification, EveryVerifierFailureCountsAsFailed) {
    const PqVerification sum = summarize_pq_verification(
        "t", {report_with(PqVerdict::structurally_invalid, 1), report_with(PqVerdict::dilithium_failed, 2),
              report_with(PqVerdict::falcon_failed, 3), report_with(PqVerdict::sphincs_failed, 4),
              report_with(PqVerdict::signing_message_mismatch, 5)});
    EXPECT_EQ(sum.total_events, 5u);
    EXPECT_EQ(sum.verified, 0u);
    EXPECT_EQ(sum.no_signature_record, 0u);
    // Five different failing verdicts went in, so one missing from the failed count would leave 4
    // here.
    EXPECT_EQ(sum.failed, 5u);
    EXPECT_FALSE(sum.fully_verified);
}

TEST(SummarizePqVerification, AllVerifiedIsFullyVerified) {
    const PqVerification sum =
        summarize_pq_verification("t", {report_with(PqVerdict::verified, 1), report_with(PqVerdict::verified, 2)});
    EXPECT_EQ(sum.total_events, 2u);
    EXPECT_EQ(sum.verified, 2u);
    EXPECT_EQ(sum.failed, 0u);
    EXPECT_TRUE(sum.fully_verified);
    EXPECT_EQ(sum.money_quote, "Verified \xE2\x89\xA0 True. Verification proves integrity, not correctness.");
}

TEST(MakePerEventReport, TakesKindAndTimeFromTheEventAndTheRestFromTheInput) {
    const AuthEvent event = AgentRetire{.at_ms = 5, .agent_id = "a1", .retired_by = "p1"};
    const EventVerificationInput input{.canonical_event_id_hint = -1,
                                       .event = event,
                                       .claimed_tenant_id = "tenant-x",
                                       .claimed_principal_id = "principal-y"};
    // The verdict and explanation are handed in ready-made, so the input can leave out its
    // message, keys and signatures.
    const PerEventReport report = make_per_event_report(input, PqVerdict::falcon_failed, "why");
    // The extra parentheses are needed: the preprocessor does not group by braces and would split
    // the initializer at its commas into several macro arguments.
    EXPECT_EQ(report, (PerEventReport{.canonical_event_id_hint = -1,
                                      .event_kind = "agent_retire",
                                      .event_at_ms = 5,
                                      .claimed_tenant_id = "tenant-x",
                                      .claimed_principal_id = "principal-y",
                                      .verdict = PqVerdict::falcon_failed,
                                      .explanation = "why"}));
}

}  // namespace
}  // namespace vyr
