#include "brevane/grant_evaluation.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <string_view>
#include <tuple>

#include "brevane/text_table.hpp"

namespace vyr {
namespace {

// Indexed by the enumerator's value, in declaration order.
constexpr std::array<std::string_view, 6> kVerdictNames = {
    "Valid", "Incomplete", "ProvenanceBroken", "PolicyMissing", "AuthorityConflict", "RevokedChain",
};

constexpr std::string_view kPolicyMissing = "policy_missing";
constexpr std::string_view kProvenanceBroken = "provenance_broken";
constexpr std::string_view kRevokedChain = "revoked_chain";

// Bounds every walk, cycles included: the evaluated grant and up to 63
// ancestors can be verified.
constexpr int kMaxRootTests = 64;

// A grant qualifies as the parent of a child granted at c when it was made to
// the child's grantor at or before c and not revoked at or before c: from its
// own at_ms until its revocation. Sweeping each principal's times in order
// with the qualifying grants in a set gives, for every child, the smallest
// qualifying index, which is the first match of a scan in authority_id order.
// At one time, grants enter and leave before children ask.
enum SweepKind : unsigned char { kEnter, kLeave, kAsk };

struct SweepItem {
    std::uint32_t principal;  // its number among the grants' principals
    std::uint64_t at_ms;
    SweepKind kind;
    std::size_t grant;

    auto key() const { return std::tie(principal, at_ms, kind, grant); }
};

// Walks sorted ids alongside the grants, which come in the same order.
struct IdCursor {
    const SortedIds& ids;
    std::size_t next = 0;

    bool holds(std::string_view id) {
        while (next < ids.size() && ids[next] < id) ++next;
        return next < ids.size() && ids[next] == id;
    }
};

}  // namespace

std::vector<GrantorLink> link_grantors(const std::vector<const Grant*>& grants,
                                       const std::map<std::string_view, std::uint64_t>& revocations,
                                       std::uint64_t target_t_ms, const std::string& tenant_root_principal) {
    std::vector<GrantorLink> links;
    links.reserve(grants.size());
    std::vector<SweepItem> items;
    TextTable<std::uint32_t> principals(grants.size());
    // Both are in authority_id order.
    auto revocation = revocations.begin();
    for (const Grant* event : grants) {
        const Grant& grant = *event;
        const std::string_view authority_id = grant.authority_id;
        const std::size_t index = links.size();
        while (revocation != revocations.end() && revocation->first < authority_id) ++revocation;
        const bool revoked = revocation != revocations.end() && revocation->first == authority_id;
        links.push_back(GrantorLink{.granted_by_root = grant.granted_by == tenant_root_principal,
                                    .revoked_by_t = revoked && revocation->second <= target_t_ms});
        if (!revoked || revocation->second > grant.at_ms) {
            const std::uint32_t granted_to = text_number(principals, grant.granted_to);
            items.push_back({granted_to, grant.at_ms, kEnter, index});
            if (revoked) items.push_back({granted_to, revocation->second, kLeave, index});
        }
        // A walk never looks past a grant of the root.
        if (!links.back().granted_by_root) {
            items.push_back({text_number(principals, grant.granted_by), grant.at_ms, kAsk, index});
        }
    }
    std::sort(items.begin(), items.end(), [](const SweepItem& a, const SweepItem& b) { return a.key() < b.key(); });

    // The qualifying grants as a heap with the smallest index on top; one that
    // has left is dropped when it comes to the top.
    std::vector<std::size_t> qualifying;
    std::vector<bool> left(links.size(), false);
    const auto smallest_first = std::greater<>();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SweepItem& item = items[i];
        if (i > 0 && item.principal != items[i - 1].principal) qualifying.clear();
        switch (item.kind) {
            case kEnter:
                qualifying.push_back(item.grant);
                std::push_heap(qualifying.begin(), qualifying.end(), smallest_first);
                break;
            case kLeave: left[item.grant] = true; break;
            case kAsk:
                while (!qualifying.empty() && left[qualifying.front()]) {
                    std::pop_heap(qualifying.begin(), qualifying.end(), smallest_first);
                    qualifying.pop_back();
                }
                if (!qualifying.empty()) links[item.grant].parent = qualifying.front();
                break;
        }
    }
    return links;
}

ChainOutcome trace_grantor_chain(const std::vector<GrantorLink>& links, std::size_t grant) {
    std::size_t current = grant;
    for (int root_tests = 1; root_tests <= kMaxRootTests; ++root_tests) {
        const GrantorLink& link = links[current];
        if (link.granted_by_root) return ChainOutcome::Verified;
        if (link.parent == GrantorLink::kNoParent) return ChainOutcome::Unreachable;
        // Not revoked when the child was granted, but revoked since.
        if (links[link.parent].revoked_by_t) return ChainOutcome::RevokedAncestor;
        current = link.parent;
    }
    return ChainOutcome::Unreachable;
}

GrantEvaluation evaluate_grants(const AuthorityState& state, std::uint64_t target_t_ms,
                                const std::string& tenant_root_principal, const SortedIds& suspended_ids,
                                const SortedIds& expired_ids) {
    const std::vector<GrantorLink> links =
        link_grantors(state.grants, state.revocations, target_t_ms, tenant_root_principal);
    GrantEvaluation evaluation;
    evaluation.statuses.reserve(state.grants.size());
    IdCursor suspended{suspended_ids};
    IdCursor expired{expired_ids};
    for (const Grant* event : state.grants) {
        const Grant& grant = *event;
        const std::string& authority_id = grant.authority_id;
        const std::size_t index = evaluation.statuses.size();
        evaluation.statuses.push_back(AuthorityStatus{.authority_id = authority_id, .active = false});
        AuthorityStatus& status = evaluation.statuses.back();

        if (grant.policy_basis && !state.registered_policies.contains(*grant.policy_basis)) {
            evaluation.excluded.push_back(
                ExcludedAuthority{.authority_id = authority_id, .reason = std::string(kPolicyMissing)});
            evaluation.policy_missing_found = true;
            continue;
        }
        // Revoked, expired or suspended grants are merely inactive, not excluded.
        if (links[index].revoked_by_t) continue;
        if (grant.effective_expiry_at_ms <= target_t_ms) continue;
        if (suspended.holds(authority_id)) continue;
        if (expired.holds(authority_id)) continue;

        switch (trace_grantor_chain(links, index)) {
            case ChainOutcome::Verified: status.active = true; break;
            case ChainOutcome::Unreachable:
                evaluation.excluded.push_back(
                    ExcludedAuthority{.authority_id = authority_id, .reason = std::string(kProvenanceBroken)});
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

ReplayVerdict determine_verdict(std::size_t conflict_count, bool incomplete, const GrantEvaluation& evaluation) {
    if (conflict_count > 0) return ReplayVerdict::AuthorityConflict;
    if (evaluation.revoked_chain_found) return ReplayVerdict::RevokedChain;
    if (evaluation.provenance_broken_found) return ReplayVerdict::ProvenanceBroken;
    if (evaluation.policy_missing_found) return ReplayVerdict::PolicyMissing;
    if (incomplete) return ReplayVerdict::Incomplete;
    return ReplayVerdict::Valid;
}

std::string_view verdict_name(ReplayVerdict verdict) { return kVerdictNames[static_cast<std::size_t>(verdict)]; }

}  // namespace vyr
