#pragma once
// With --verify-signatures: pairs every event with its signature record and
// key bundle, verifies it, and sums the reports.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "auth_events/event.hpp"
#include "bin/command_line.hpp"
#include "bin/package_files.hpp"
#include "vyr_auth/pq_verification.hpp"

namespace vyr {

// Ends the run with status 2; `error_line` (without its line feed) is written
// to standard error when present, and nothing at all when absent.
struct PassFailure {
    std::optional<std::string> error_line;
};

const EventSignatureRecordDto* find_signature_record(const std::vector<EventSignatureRecordDto>& records,
                                                     const std::string& tenant_id,
                                                     std::uint64_t at_ms, std::string_view kind_name);
const PublicKeyBundle* find_key_bundle(const std::vector<PublicKeyBundle>& bundles,
                                       const EventSignatureRecordDto& record);

std::variant<PqVerification, PassFailure> run_verification_pass(const Args& args,
                                                                 const std::vector<AuthEvent>& events,
                                                                 const std::string& tenant_id);

}  // namespace vyr
