/*
 * Declares what goes into and comes out of signature verification: an input that borrows the
 * caller's event and bytes yields a report with one verdict, and a tenant's reports yield a
 * summary. Reports and summaries own their texts, so they may outlive the inputs.
 */
#pragma once
// Per-event post-quantum signature verification and its summary.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "auth_events/event.hpp"

namespace vyr {

// The values index the name table behind pq_verdict_name, so reordering or inserting one requires
// the same change there.
enum class PqVerdict {
    verified,
    structurally_invalid,
    dilithium_failed,
    falcon_failed,
    sphincs_failed,
    signing_message_mismatch,
    no_signature_record_available,
    public_key_not_found,
};

std::string_view pq_verdict_name(PqVerdict verdict);

// Every field refers to data the caller keeps for the call.
struct EventVerificationInput {
    // Carried unchanged into the report; it plays no part in the verdict.
    std::optional<std::int64_t> canonical_event_id_hint;
    const AuthEvent& event;
    std::string_view claimed_tenant_id;
    std::string_view claimed_principal_id;
    std::span<const std::uint8_t> signing_message;  // 32 bytes
    std::span<const std::uint8_t> dilithium_sig;
    std::span<const std::uint8_t> dilithium_pk;
    std::span<const std::uint8_t> falcon_sig;
    std::span<const std::uint8_t> falcon_pk;
    std::span<const std::uint8_t> sphincs_sig;
    std::span<const std::uint8_t> sphincs_pk;
};

struct PerEventReport {
    std::optional<std::int64_t> canonical_event_id_hint;
    std::string event_kind;
    std::uint64_t event_at_ms = 0;
    std::string claimed_tenant_id;
    std::string claimed_principal_id;
    PqVerdict verdict = PqVerdict::verified;
    std::string explanation;
    // Compares the explanation too, so two reports with the same verdict but different wording are
    // unequal.
    bool operator==(const PerEventReport&) const = default;
};

struct PqVerification {
    std::string tenant_id;
    std::uint64_t total_events = 0;
    std::uint64_t verified = 0;
    std::uint64_t no_signature_record = 0;
    // Includes malformed keys or signatures and message mismatches as well as refused signatures.
    // Together with the two counts above it adds up to total_events.
    std::uint64_t failed = 0;
    bool fully_verified = false;
    std::vector<PerEventReport> per_event_reports;
    std::string money_quote;
};

PerEventReport make_per_event_report(const EventVerificationInput& input, PqVerdict verdict, std::string explanation);
PerEventReport verify_event_signatures(const EventVerificationInput& input);
PqVerification summarize_pq_verification(std::string tenant_id, std::vector<PerEventReport> reports);

}  // namespace vyr
