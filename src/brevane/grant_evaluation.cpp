#include "brevane/grant_evaluation.hpp"

#include <string_view>

namespace vyr {
namespace {

constexpr std::string_view kPolicyMissing = "policy_missing";
constexpr std::string_view kProvenanceBroken = "provenance_broken";
constexpr std::string_view kRevokedChain = "revoked_chain";

// Bounds every walk, cycles included: the evaluated grant and up to 63
// ancestors can be verified.
constexpr int kMaxRootTests = 64;

bool revoked_at_or_before(const std::map<std::string, std::uint64_t>& revocations,
                          const std::string& authority_id, std::uint64_t at_ms) {
    auto found = revocations.find(authority_id);
    return found != revocations.end() && found->second <= at_ms;
}

struct Parent {
    const std::string* authority_id = nullptr;
    const GrantRecord* grant = nullptr;
};

// The first grant, in ascending authority_id order, that made the child's
// grantor a grantee no later than the child and was not revoked by then.
Parent find_parent(const GrantRecord& child, const std::map<std::string, GrantRecord>& grants,
                   const std::map<std::string, std::uint64_t>& revocations) {
    for (const auto& [authority_id, candidate] : grants) {
        if (candidate.granted_to == child.granted_by && candidate.at_ms <= child.at_ms &&
            !revoked_at_or_before(revocations, authority_id, child.at_ms)) {
            return Parent{.authority_id = &authority_id, .grant = &candidate};
        }
    }
    return Parent{};
}

}  // namespace

ChainOutcome trace_grantor_chain(const GrantRecord& grant, const std::map<std::string, GrantRecord>& grants,
                                 const std::map<std::string, std::uint64_t>& revocations,
                                 std::uint64_t target_t_ms, const std::string& tenant_root_principal) {
    const GrantRecord* current = &grant;
    for (int root_tests = 1; root_tests <= kMaxRootTests; ++root_tests) {
        if (current->granted_by == tenant_root_principal) return ChainOutcome::Verified;
        Parent parent = find_parent(*current, grants, revocations);
        if (parent.grant == nullptr) return ChainOutcome::Unreachable;
        // Not revoked when the child was granted, but revoked since.
        if (revoked_at_or_before(revocations, *parent.authority_id, target_t_ms)) {
            return ChainOutcome::RevokedAncestor;
        }
        current = parent.grant;
    }
    return ChainOutcome::Unreachable;
}

GrantEvaluation evaluate_grants(const AuthorityState& state, std::uint64_t target_t_ms,
                                const std::string& tenant_root_principal,
                                const std::set<std::string>& suspended_ids,
                                const std::set<std::string>& expired_ids) {
    GrantEvaluation evaluation;
    for (const auto& [authority_id, grant] : state.grants) {
        evaluation.statuses.push_back(AuthorityStatus{.authority_id = authority_id, .active = false});
        AuthorityStatus& status = evaluation.statuses.back();

        if (grant.policy_basis && !state.registered_policies.contains(*grant.policy_basis)) {
            evaluation.excluded.push_back(
                ExcludedAuthority{.authority_id = authority_id, .reason = std::string(kPolicyMissing)});
            evaluation.policy_missing_found = true;
            continue;
        }
        // Revoked, expired or suspended grants are merely inactive, not excluded.
        if (revoked_at_or_before(state.revocations, authority_id, target_t_ms)) continue;
        if (grant.effective_expiry_at_ms <= target_t_ms) continue;
        if (suspended_ids.contains(authority_id)) continue;
        if (expired_ids.contains(authority_id)) continue;

        switch (
            trace_grantor_chain(grant, state.grants, state.revocations, target_t_ms, tenant_root_principal)) {
            case ChainOutcome::Verified:
                status.active = true;
                break;
            case ChainOutcome::Unreachable:
                evaluation.excluded.push_back(ExcludedAuthority{.authority_id = authority_id,
                                                                .reason = std::string(kProvenanceBroken)});
                evaluation.provenance_broken_found = true;
                break;
            case ChainOutcome::RevokedAncestor:
                evaluation.excluded.push_back(
                    ExcludedAuthority{.authority_id = authority_id, .reason = std::string(kRevokedChain)});
                evaluation.revoked_chain_found = true;
                break;
        }
    }
    return evaluation;
}

ReplayVerdict determine_verdict(std::size_t conflict_count, bool incomplete,
                                const GrantEvaluation& evaluation) {
    if (conflict_count > 0) return ReplayVerdict::AuthorityConflict;
    if (evaluation.revoked_chain_found) return ReplayVerdict::RevokedChain;
    if (evaluation.provenance_broken_found) return ReplayVerdict::ProvenanceBroken;
    if (evaluation.policy_missing_found) return ReplayVerdict::PolicyMissing;
    if (incomplete) return ReplayVerdict::Incomplete;
    return ReplayVerdict::Valid;
}

}  // namespace vyr
