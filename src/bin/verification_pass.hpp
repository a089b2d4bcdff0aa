#pragma once
// With --verify-signatures: pairs every event with its signature record and
// key bundle, verifies it, and sums the reports.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "auth_events/event.hpp"
#include "bin/command_line.hpp"
#include "bin/package_files.hpp"
#include "bin/run_failure.hpp"
#include "bin/signature_pairing.hpp"
#include "vyr_auth/pq_verification.hpp"

namespace vyr {

// One report per event in file order, over sidecar lists already read; the
// silent failure when a paired record's signing message is not 32 bytes of hexadecimal. An
// event whose verifier inputs are byte for byte an earlier event's gets that
// event's verdict without the schemes being called again.
struct EventReports {
    std::vector<PerEventReport> reports;
    std::uint64_t verify_calls = 0;  // the schemes' verify functions called for them
};

std::variant<EventReports, RunFailure> report_events(const std::vector<AuthEvent>& events, const std::string& tenant_id,
                                                     const std::vector<PublicKeyBundle>& bundles,
                                                     const std::vector<EventSignatureRecordDto>& records);

std::variant<PqVerification, RunFailure> run_verification_pass(const Args& args, const std::vector<AuthEvent>& events,
                                                               const std::string& tenant_id);

}  // namespace vyr
