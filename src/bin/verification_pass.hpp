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
#include "bin/signature_pairing.hpp"
#include "vyr_auth/pq_verification.hpp"

namespace vyr {

// Ends the run with status 2; `error_line` (without its line feed) is written
// to standard error when present, and nothing at all when absent.
struct PassFailure {
    std::optional<std::string> error_line;
};

std::variant<PqVerification, PassFailure> run_verification_pass(const Args& args,
                                                                 const std::vector<AuthEvent>& events,
                                                                 const std::string& tenant_id);

}  // namespace vyr
