/*
 * Carries one run from the process arguments to the exit status: it loads the events and the
 * manifest, replays the events, compares the result with what the manifest expects, verifies
 * signatures on request and prepares the texts. run_replay writes nothing to the streams itself;
 * it returns a RunOutput, which run_command hands to write_run_output. An input that cannot be
 * loaded, or a verification pass that cannot be carried out, returns early with status 2 and no
 * report. A mismatch is no such failure: it still gives a full report, with status 1.
 */
#include "bin/run_driver.hpp"

#include <unistd.h>

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "bin/package_files.hpp"
#include "bin/package_loading.hpp"
#include "bin/report.hpp"
#include "bin/text_template.hpp"
#include "bin/verification_pass.hpp"
#include "brevane/astate_replay.hpp"

namespace vyr {
namespace {

constexpr int kPassStatus = 0;
constexpr int kFailStatus = 1;
// write_run_output recognises an already failed run by comparing with a constant of its own that
// is also 2, so the two must stay equal.
constexpr int kInputErrorStatus = 2;

constexpr std::size_t kSignatureLength = 148;

// The lines this driver writes when an input of its own is unusable; the
// sidecar files' lines belong to the verification pass.
constexpr std::string_view kCannotReadEvents = "ERROR: cannot read events file {}: {}";
constexpr std::string_view kEventsUnparsable = "ERROR: events.json failed to parse: {}";
constexpr std::string_view kCannotReadManifest = "ERROR: cannot read manifest {}: {}";
constexpr std::string_view kManifestUnparsable = "ERROR: manifest.json failed to parse: {}";
constexpr std::string_view kReportName = "the report";

constexpr std::string_view kVerboseEventCount = "[independent] events parsed: {}";
constexpr std::string_view kVerboseTarget = "[independent] target T: {}";
constexpr std::string_view kVerboseExpectedStateId = "[independent] expected state_id: {}";
constexpr std::string_view kVerboseComputedStateId = "[independent] computed state_id: {}";
constexpr std::string_view kVerboseMatch = "[independent] match: {}";
constexpr std::string_view kVerboseVerdict = "[independent] verdict: {} (expected {})";
constexpr std::string_view kVerboseVerification =
    "[independent] L9.1 verification: {}/{} verified · {} unsigned (pre-L9.1) · {} failed · fully_verified={}";
constexpr std::string_view kVerboseOverall = "[independent] overall: {}";
constexpr std::string_view kPass = "PASS";
constexpr std::string_view kFail = "FAIL";

std::string_view bool_text(bool value) { return value ? "true" : "false"; }

RunOutput failed_run(RunFailure failure) {
    // Moving the text out leaves the optional engaged, so the test on the next line still tells a
    // failure with a line from a silent one. The silent one gets no line feed either and prints
    // nothing at all.
    std::string line = std::move(failure.line).value_or(std::string());
    if (failure.line) line += '\n';
    return RunOutput{.status = kInputErrorStatus, .diagnostics = std::move(line)};
}

// A plain range test that does not depend on the locale: bytes outside A-Z, those of UTF-8
// sequences included, come back unchanged. For 'V' it gives 86 - 65 + 97 = 118, which is 'v'.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string verbose_lines(const RunFindings& findings) {
    const std::string& state_id = findings.outcome.snapshot.state_id;
    std::string lines;
    // The values may be views of temporaries made in the call, since those live until the call's
    // full expression ends and the filled text is appended before that.
    const auto add = [&lines](std::string_view pattern, std::initializer_list<std::string_view> values) {
        lines += fill_template(pattern, values);
        lines += '\n';
    };
    add(kVerboseEventCount, {std::to_string(findings.event_count)});
    add(kVerboseTarget, {std::to_string(findings.manifest.target_t_ms)});
    // The manifest's texts reach a terminal: they must not be able to break or forge lines.
    add(kVerboseExpectedStateId, {without_control_characters(findings.manifest.expected_state_id)});
    add(kVerboseComputedStateId, {state_id});
    add(kVerboseMatch, {bool_text(findings.state_id_matches)});
    add(kVerboseVerdict, {findings.actual_verdict, without_control_characters(findings.manifest.expected_verdict)});
    if (const auto& pq = findings.pq_verification) {
        add(kVerboseVerification,
            {std::to_string(pq->verified), std::to_string(pq->total_events), std::to_string(pq->no_signature_record),
             std::to_string(pq->failed), bool_text(pq->fully_verified)});
    }
    add(kVerboseOverall, {findings.overall_pass ? kPass : kFail});
    return lines;
}

}  // namespace

// Looks at the length alone and stops at the first event that differs. The result counts towards
// overall_pass even when --verify-signatures is not given.
bool every_event_has_signature(const std::vector<AuthEvent>& events) {
    for (const AuthEvent& event : events) {
        if (event_signature(event).size() != kSignatureLength) return false;
    }
    return true;
}

bool verdict_names_match(std::string_view actual, std::string_view expected) {
    // Besides deciding unequal lengths at once, this keeps the index valid for both texts in the
    // loop. "VALID" matches "valid", while "valid" with a trailing space does not.
    if (actual.size() != expected.size()) return false;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (ascii_lower(actual[i]) != ascii_lower(expected[i])) return false;
    }
    return true;
}

RunOutput run_replay(const Args& args) {
    // The manifest is read only once the events have been read and parsed.
    auto events_read = load_package_file(args.events_file, kCannotReadEvents, kEventsUnparsable, &read_events);
    if (auto* failure = std::get_if<RunFailure>(&events_read)) return failed_run(std::move(*failure));
    // Refers into events_read, as manifest below refers into manifest_read, so both variants must
    // stay unmoved until the report has been built.
    const auto& events = std::get<std::vector<AuthEvent>>(events_read);

    auto manifest_read =
        load_package_file(args.manifest_file, kCannotReadManifest, kManifestUnparsable, &read_manifest);
    if (auto* failure = std::get_if<RunFailure>(&manifest_read)) return failed_run(std::move(*failure));
    const auto& manifest = std::get<Manifest>(manifest_read);

    const bool all_signed = every_event_has_signature(events);
    // The replay runs before any signature is verified, so its verdict and state id are the same
    // with and without --verify-signatures.
    const ReplayOutcome outcome =
        replay_authority_state(events, manifest.target_t_ms, manifest.tenant_id, manifest.tenant_root_principal);
    const std::string actual_verdict(verdict_name(outcome.verdict));
    const bool verdict_matches = verdict_names_match(actual_verdict, manifest.expected_verdict);
    // Compared byte for byte, unlike the verdict: a state id that differs only in letter case is a
    // mismatch.
    const bool state_id_matches = outcome.snapshot.state_id == manifest.expected_state_id;

    std::optional<PqVerification> pq_verification;
    if (args.verify_signatures) {
        auto pass = run_verification_pass(args, events, manifest.tenant_id);
        // A pass that cannot be carried out discards the finished replay: the run gives neither
        // report nor verbose lines. Signatures that merely fail to verify arrive as a
        // PqVerification and are reported.
        if (auto* failure = std::get_if<RunFailure>(&pass)) return failed_run(std::move(*failure));
        pq_verification = std::move(std::get<PqVerification>(pass));
    }

    // The verdict must be Valid as well as the expected one. If the manifest expects some other
    // verdict and the replay gives it, verdict_matches is true but the run still ends with status
    // 1. An absent verification does not count against the run.
    const bool overall_pass = outcome.verdict == ReplayVerdict::Valid && verdict_matches && state_id_matches &&
                              all_signed && (!pq_verification || pq_verification->fully_verified);
    // Mostly references to this function's locals, so it must not outlive the call; the verbose
    // lines and the report are both made from it before the return.
    const RunFindings findings{
        .args = args,
        .manifest = manifest,
        .event_count = events.size(),
        .every_event_has_signature = all_signed,
        .actual_verdict = actual_verdict,
        .verdict_matches = verdict_matches,
        .state_id_matches = state_id_matches,
        .outcome = outcome,
        .pq_verification = pq_verification,
        .overall_pass = overall_pass,
    };
    return RunOutput{
        .status = overall_pass ? kPassStatus : kFailStatus,
        .diagnostics = args.verbose ? verbose_lines(findings) : std::string(),
        .output = report_text(build_replay_report(findings)),
        .output_name = kReportName,
    };
}

int run_command(int argc, const char* const* argv) {
    auto parsed = parse_command_line(argc, argv);
    // The command line can end the run by itself, with a ready RunOutput such as the help or a
    // usage error; no package file is read then.
    if (const auto* ended = std::get_if<RunOutput>(&parsed))
        return write_run_output(*ended, STDOUT_FILENO, STDERR_FILENO);
    return write_run_output(run_replay(std::get<Args>(parsed)), STDOUT_FILENO, STDERR_FILENO);
}

}  // namespace vyr
