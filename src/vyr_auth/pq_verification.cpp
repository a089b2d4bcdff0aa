/*
 * Turns verdicts already reached into report data: it names a verdict, fills the report of one
 * event, and counts a tenant's reports into a summary. No signature is checked here.
 */
#include "vyr_auth/pq_verification.hpp"

#include <array>
#include <utility>

namespace vyr {

namespace {

// In the order of PqVerdict's values.
constexpr std::array<std::string_view, 8> kPqVerdictNames = {
    "verified",
    "structurally_invalid",
    "dilithium_failed",
    "falcon_failed",
    "sphincs_failed",
    "signing_message_mismatch",
    "no_signature_record_available",
    "public_key_not_found",
};

constexpr std::string_view kMoneyQuote = "Verified ≠ True. Verification proves integrity, not correctness.";

}  // namespace

// The verdict's value is the index, so falcon_failed, value 3, reads the fourth name. A value past
// the table makes at() throw std::out_of_range, so a new verdict needs its name at the same
// position.
std::string_view pq_verdict_name(PqVerdict verdict) { return kPqVerdictNames.at(static_cast<std::size_t>(verdict)); }

// The claimed ids are copied out of the input's views, so the report stays valid after the input's
// buffers are gone.
PerEventReport make_per_event_report(const EventVerificationInput& input, PqVerdict verdict, std::string explanation) {
    return PerEventReport{
        .canonical_event_id_hint = input.canonical_event_id_hint,
        .event_kind = std::string(event_kind_name(input.event)),
        .event_at_ms = event_at_ms(input.event),
        .claimed_tenant_id = std::string(input.claimed_tenant_id),
        .claimed_principal_id = std::string(input.claimed_principal_id),
        .verdict = verdict,
        .explanation = std::move(explanation),
    };
}

PqVerification summarize_pq_verification(std::string tenant_id, std::vector<PerEventReport> reports) {
    std::uint64_t verified = 0;
    std::uint64_t no_signature_record = 0;
    for (const PerEventReport& report : reports) {
        if (report.verdict == PqVerdict::verified) {
            ++verified;
        } else if (report.verdict == PqVerdict::no_signature_record_available) {
            ++no_signature_record;
        }
    }
    // Taken before the reports are moved into the result. What is neither verified nor without a
    // record counts as failed: 10 reports with 7 verified and 2 without a record leave 1. No
    // reports at all do not count as fully verified.
    const std::uint64_t total = reports.size();
    return PqVerification{
        .tenant_id = std::move(tenant_id),
        .total_events = total,
        .verified = verified,
        .no_signature_record = no_signature_record,
        .failed = total - verified - no_signature_record,
        .fully_verified = total > 0 && verified == total,
        .per_event_reports = std::move(reports),
        .money_quote = std::string(kMoneyQuote),
    };
}

}  // namespace vyr
