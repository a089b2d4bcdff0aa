#pragma once
// What the grant evaluation finds: one status per grant, the excluded
// grants, and the verdict. The evaluation, the derived lists and the
// replay's outcome share them.

#include <string>
#include <string_view>

namespace vyr {

struct AuthorityStatus {
    std::string authority_id;
    bool active = false;
    bool operator==(const AuthorityStatus&) const = default;
};

struct ExcludedAuthority {
    std::string authority_id;
    std::string reason;  // "policy_missing", "provenance_broken" or "revoked_chain"
    bool operator==(const ExcludedAuthority&) const = default;
};

enum class ReplayVerdict {
    Valid,
    Incomplete,
    ProvenanceBroken,
    PolicyMissing,
    AuthorityConflict,
    RevokedChain,
};

// The verdict as the report and the manifest name it ("Valid", ...).
std::string_view verdict_name(ReplayVerdict verdict);

}  // namespace vyr
