/*
 * Turns the findings of a finished run into a report record, the record into an ordered JSON tree,
 * and the tree into text. build_replay_report copies what the run driver found and adds the fixed
 * sentences; report_text then passes the record to report_value, which builds the nested sections
 * through helpers. Members are listed in the order they are meant to appear, so moving an entry
 * moves it in the report. The comparisons arrive already decided in RunFindings; the one choice
 * made here from them is the determination sentence.
 */
#include "bin/report.hpp"

#include "bin/file_reading.hpp"
#include "bin/text_template.hpp"

namespace vyr {
namespace {

constexpr std::string_view kProofId = "first-independent-canonical-replay";
// Goes into the report whatever the run found, so it also stands in the report of a failed run.
// The result itself is told by determination and overall_pass.
constexpr std::string_view kHeadline =
    "Vyr was removed from the process and the organization still replayed identically.";
constexpr std::string_view kBinary = "vyr-independent-canonical-replay";
// Written with or without --verify-signatures, which is why the sentence itself names the option
// as a condition.
constexpr std::string_view kHonestScope =
    "L9.1 — verifies structural replay determinism AND, when --verify-signatures is set, per-event PQ "
    "signatures (ML-DSA-65 + FALCON-512 + SLH-DSA-SHA2-128f). Verified ≠ True. Signer identity (Phase F) "
    "remains out of scope.";

constexpr std::string_view kPassVerified =
    "PASS — Vyr was removed from the process AND every signature verified independently (L9.1).";
constexpr std::string_view kPassStructural =
    "PASS — Vyr was removed from the process and the organization replayed identically.";
constexpr std::string_view kFailMixed =
    "FAIL (or honest-mixed) — L9.1 verification: {}/{} verified, {} pre-L9.1 unsigned, {} failed. "
    "Verified ≠ True remains the honest limit.";
constexpr std::string_view kFailStructural = "FAIL — see structural_checks and state_id_comparison.";

// Copies the view into a string of its own, so the JSON tree does not depend on the report
// record's memory.
OrderedValue text(std::string_view value) { return OrderedValue{std::string(value)}; }
OrderedValue count(std::uint64_t value) { return OrderedValue{value}; }
OrderedValue flag(bool value) { return OrderedValue{value}; }

OrderedValue inputs_value(const ReportInputs& inputs) {
    return OrderedValue{OrderedMembers{
        {"events_file", text(inputs.events_file)},
        {"manifest_file", text(inputs.manifest_file)},
        {"tenant_id", text(inputs.tenant_id)},
        {"tenant_root", text(inputs.tenant_root)},
        {"target_t_ms", count(inputs.target_t_ms)},
        {"event_count", count(inputs.event_count)},
    }};
}

OrderedValue structural_checks_value(const StructuralChecks& checks) {
    return OrderedValue{OrderedMembers{
        {"every_event_parsed", flag(checks.every_event_parsed)},
        {"every_event_has_signature", flag(checks.every_event_has_signature)},
        {"expected_verdict", text(checks.expected_verdict)},
        {"actual_verdict", text(checks.actual_verdict)},
        {"verdict_matches", flag(checks.verdict_matches)},
    }};
}

OrderedValue replay_counts_value(const ReplayCounts& counts) {
    return OrderedValue{OrderedMembers{
        {"computed_state_id", text(counts.computed_state_id)},
        {"active_grants", count(counts.active_grants)},
        {"active_policy_versions", count(counts.active_policy_versions)},
        {"active_model_versions", count(counts.active_model_versions)},
        {"decisions_present", count(counts.decisions_present)},
        {"excluded_authorities", count(counts.excluded_authorities)},
    }};
}

// The matches flag is the driver's own comparison, passed through; it is not worked out again from
// the two texts.
OrderedValue state_id_comparison_value(const StateIdComparison& comparison) {
    return OrderedValue{OrderedMembers{
        {"expected", text(comparison.expected)},
        {"computed", text(comparison.computed)},
        {"matches", flag(comparison.matches)},
    }};
}

// The checks keep their order from confidence.checks, and a confidence without checks still gets
// the member, as an empty array.
OrderedValue confidence_value(const Confidence& confidence) {
    OrderedArray checks;
    for (const ConfidenceCheck& check : confidence.checks) {
        checks.push_back(OrderedValue{OrderedMembers{
            {"name", text(check.name)},
            {"passed", flag(check.passed)},
            {"severity", text(check.severity)},
            {"note", text(check.note)},
        }});
    }
    return OrderedValue{OrderedMembers{
        {"score", count(confidence.score)},
        {"checks", OrderedValue{std::move(checks)}},
    }};
}

OrderedValue per_event_report_value(const PerEventReport& report) {
    // A missing hint is written as null instead of being left out, so each element of
    // per_event_reports has the same seven members. Both branches spell out OrderedValue because
    // the conditional needs one common type.
    const OrderedValue hint =
        report.canonical_event_id_hint ? OrderedValue{*report.canonical_event_id_hint} : OrderedValue{nullptr};
    return OrderedValue{OrderedMembers{
        {"canonical_event_id_hint", hint},
        {"event_kind", text(report.event_kind)},
        {"event_at_ms", count(report.event_at_ms)},
        {"claimed_tenant_id", text(report.claimed_tenant_id)},
        {"claimed_principal_id", text(report.claimed_principal_id)},
        {"verdict", text(pq_verdict_name(report.verdict))},
        {"explanation", text(report.explanation)},
    }};
}

// Nine members come first, then pq_verification if there is one, then the closing three: 12
// members for a run without signature verification, 13 with it.
OrderedValue report_value(const ReplayReport& report) {
    OrderedMembers members{
        {"proof_id", text(report.proof_id)},
        {"headline", text(report.headline)},
        {"binary", text(report.binary)},
        {"label", text(report.label)},
        {"inputs", inputs_value(report.inputs)},
        {"structural_checks", structural_checks_value(report.structural_checks)},
        {"replay", replay_counts_value(report.replay)},
        {"state_id_comparison", state_id_comparison_value(report.state_id_comparison)},
        {"confidence", confidence_value(report.confidence)},
    };
    // Unlike the id hint, an absent verification leaves no member at all, not a null. The call
    // must stay before the pushes below, as it appends at the end of the list and so fixes the
    // place between confidence and determination.
    if (report.pq_verification) write_pq_verification(members, *report.pq_verification);
    members.push_back({"determination", text(report.determination)});
    members.push_back({"overall_pass", flag(report.overall_pass)});
    members.push_back({"honest_scope", text(report.honest_scope)});
    return OrderedValue{std::move(members)};
}

}  // namespace

// Looks at the overall result first and at the verification second. It does not check that the two
// agree: a true overall_pass with a verification present gives the sentence that every signature
// verified, so the caller must have counted fully_verified into overall_pass, as run_replay does.
std::string determination_sentence(bool overall_pass, const std::optional<PqVerification>& pq_verification) {
    if (overall_pass) return std::string(pq_verification ? kPassVerified : kPassStructural);
    // The counts are given only when the verification itself fell short. If it was complete but,
    // for example, the state ids differ, the run falls through to the sentence that points to the
    // structural checks. With both kinds of failure, the counts win.
    if (pq_verification && !pq_verification->fully_verified) {
        return fill_template(
            kFailMixed,
            {std::to_string(pq_verification->verified), std::to_string(pq_verification->total_events),
             std::to_string(pq_verification->no_signature_record), std::to_string(pq_verification->failed)});
    }
    return std::string(kFailStructural);
}

// findings holds references to the driver's locals, so this must run while they are alive. The
// texts taken from them are copied into the record's own strings.
ReplayReport build_replay_report(const RunFindings& findings) {
    const SnapshotSummary& snapshot = findings.outcome.snapshot;
    // every_event_parsed can be a constant because run_replay returns on an events file that fails
    // to parse, before it gets here. The snapshot's state_id is used twice, under replay and under
    // state_id_comparison, so the two places agree. excluded_authorities is only the size of the
    // excluded list; its entries are not reported.
    return ReplayReport{
        .proof_id = std::string(kProofId),
        .headline = std::string(kHeadline),
        .binary = std::string(kBinary),
        .label = findings.manifest.proof_label,
        .inputs =
            {
                .events_file = path_display(findings.args.events_file),
                .manifest_file = path_display(findings.args.manifest_file),
                .tenant_id = findings.manifest.tenant_id,
                .tenant_root = findings.manifest.tenant_root_principal,
                .target_t_ms = findings.manifest.target_t_ms,
                .event_count = findings.event_count,
            },
        .structural_checks =
            {
                .every_event_parsed = true,
                .every_event_has_signature = findings.every_event_has_signature,
                .expected_verdict = findings.manifest.expected_verdict,
                .actual_verdict = findings.actual_verdict,
                .verdict_matches = findings.verdict_matches,
            },
        .replay =
            {
                .computed_state_id = snapshot.state_id,
                .active_grants = snapshot.active_grants,
                .active_policy_versions = snapshot.active_policy_versions,
                .active_model_versions = snapshot.active_model_versions,
                .decisions_present = snapshot.decisions_up_to,
                .excluded_authorities = findings.outcome.excluded.size(),
            },
        .state_id_comparison =
            {
                .expected = findings.manifest.expected_state_id,
                .computed = snapshot.state_id,
                .matches = findings.state_id_matches,
            },
        .confidence = findings.outcome.confidence.value(),
        .pq_verification = findings.pq_verification,
        .determination = determination_sentence(findings.overall_pass, findings.pq_verification),
        .overall_pass = findings.overall_pass,
        .honest_scope = std::string(kHonestScope),
    };
}

// Builds the nested object in steps because the per-event array sits between fully_verified and
// money_quote and is appended by its own function. The finished object is moved into the caller's
// list as one member, after whatever is already there.
void write_pq_verification(OrderedMembers& members, const PqVerification& verification) {
    OrderedMembers fields{
        {"tenant_id", text(verification.tenant_id)}, {"total_events", count(verification.total_events)},
        {"verified", count(verification.verified)},  {"no_signature_record", count(verification.no_signature_record)},
        {"failed", count(verification.failed)},      {"fully_verified", flag(verification.fully_verified)},
    };
    write_per_event_reports(fields, verification.per_event_reports);
    fields.push_back({"money_quote", text(verification.money_quote)});
    members.push_back({"pq_verification", OrderedValue{std::move(fields)}});
}

// Writes one element per report, in list order. An empty list still appends the member, with an
// empty array as its value.
void write_per_event_reports(OrderedMembers& members, const std::vector<PerEventReport>& reports) {
    OrderedArray elements;
    for (const PerEventReport& report : reports) elements.push_back(per_event_report_value(report));
    members.push_back({"per_event_reports", OrderedValue{std::move(elements)}});
}

// Builds the whole text in memory, so the caller holds a complete report before the first byte of
// it is written.
std::string report_text(const ReplayReport& report) { return pretty_text(report_value(report)) + "\n"; }

}  // namespace vyr
