#pragma once
// The report of a run that reached its end: its record, built from what the run
// found, and its pretty JSON text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bin/command_line.hpp"
#include "bin/ordered_json.hpp"
#include "bin/package_files.hpp"
#include "brevane/astate_replay.hpp"
#include "brevane/confidence.hpp"
#include "vyr_auth/pq_verification.hpp"

namespace vyr {

struct ReportInputs {
    std::string events_file;
    std::string manifest_file;
    std::string tenant_id;
    std::string tenant_root;
    std::uint64_t target_t_ms = 0;
    std::uint64_t event_count = 0;
};

struct StructuralChecks {
    bool every_event_parsed = true;
    bool every_event_has_signature = false;
    std::string expected_verdict;
    std::string actual_verdict;
    bool verdict_matches = false;
};

struct ReplayCounts {
    std::string computed_state_id;
    std::uint64_t active_grants = 0;
    std::uint64_t active_policy_versions = 0;
    std::uint64_t active_model_versions = 0;
    std::uint64_t decisions_present = 0;
    std::uint64_t excluded_authorities = 0;
};

struct StateIdComparison {
    std::string expected;
    std::string computed;
    bool matches = false;
};

struct ReplayReport {
    std::string proof_id;
    std::string headline;
    std::string binary;
    std::string label;
    ReportInputs inputs;
    StructuralChecks structural_checks;
    ReplayCounts replay;
    StateIdComparison state_id_comparison;
    Confidence confidence;
    std::optional<PqVerification> pq_verification;  // only with --verify-signatures
    std::string determination;
    bool overall_pass = false;
    std::string honest_scope;
};

// What the run driver found, handed to the report builder.
struct RunFindings {
    const Args& args;
    const Manifest& manifest;
    std::size_t event_count;
    bool every_event_has_signature;
    std::string actual_verdict;
    bool verdict_matches;
    bool state_id_matches;
    const ReplayOutcome& outcome;
    const std::optional<PqVerification>& pq_verification;
    bool overall_pass;
};

ReplayReport build_replay_report(const RunFindings& findings);

// The sentence that sums up the run, for the report's "determination".
std::string determination_sentence(bool overall_pass, const std::optional<PqVerification>& pq_verification);

// Append the member "pq_verification", or "per_event_reports", to an object.
void write_pq_verification(OrderedMembers& members, const PqVerification& verification);
void write_per_event_reports(OrderedMembers& members, const std::vector<PerEventReport>& reports);

// The report's pretty JSON text followed by its one line feed.
std::string report_text(const ReplayReport& report);

}  // namespace vyr
