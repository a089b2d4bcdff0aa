#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "brevane/chain_fields.hpp"
#include "brevane/derived_lists.hpp"
#include "brevane/orderings.hpp"

namespace vyr {
namespace {

constexpr std::string_view kAssetLayer = "ASSET";
constexpr std::string_view kClaimLayer = "CLAIM";
constexpr std::string_view kDecisionLayer = "DECISION";
constexpr std::string_view kModelLayer = "MODEL";
constexpr std::string_view kPolicyLayer = "POLICY";
constexpr std::string_view kAuthorityLayer = "AUTHORITY";
constexpr std::string_view kResponsibilityLayerPrefix = "RESPONSIBILITY:";
constexpr std::string_view kVersionSeparator = ":";
constexpr std::string_view kGrantArrow = " \u2192 ";

std::string version_ref_text(const VersionRef& ref) {
    return ref.id + std::string(kVersionSeparator) + std::to_string(ref.version);
}

LossLineageEntry lineage_entry(const std::string& loss_id, std::string_view layer, std::string reference,
                               OptText principal) {
    return {.loss_event_id = loss_id,
            .layer = std::string(layer),
            .reference = std::move(reference),
            .principal = std::move(principal)};
}

// A chain field's text, when the decision has a chain and the field is present.
OptText chain_principal(const DecisionRecord& decision, OptText ResponsibilityChain::*field) {
    if (!decision.responsibility_chain) return std::nullopt;
    return (*decision.responsibility_chain).*field;
}

// The first match of each scan that the lineage makes, found once: the first
// decision of each decision_id in snapshot order, the first grant of each
// granted_to in authority_id order, and the claims of each loss_event_id in
// snapshot order.
struct LineageLinks {
    std::map<std::string_view, const DecisionRecord*> first_decision;
    std::map<std::string_view, const GrantRecord*> first_grant_to;
    std::map<std::string_view, std::vector<const ClaimEventRecord*>> claims_of_loss;
};

LineageLinks link_lineage(const std::vector<LossEventRecord>& loss_events,
                          const std::vector<ClaimEventRecord>& claim_events,
                          const std::vector<DecisionRecord>& decisions,
                          const std::map<std::string, GrantRecord>& grants) {
    LineageLinks links;
    // Only the ids that losses name are looked up, and they are far fewer than
    // the decisions: each decision is matched against them.
    for (const LossEventRecord& loss : loss_events) {
        for (const std::string& decision_id : loss.triggering_decision_ids) {
            links.first_decision.emplace(decision_id, nullptr);
        }
    }
    for (const DecisionRecord& decision : decisions) {
        const auto named = links.first_decision.find(decision.decision_id);
        // The first one in order stays.
        if (named != links.first_decision.end() && named->second == nullptr) named->second = &decision;
    }
    std::erase_if(links.first_decision, [](const auto& link) { return link.second == nullptr; });
    for (const auto& [authority_id, grant] : grants) links.first_grant_to.emplace(grant.granted_to, &grant);
    for (const ClaimEventRecord& claim : claim_events) {
        links.claims_of_loss[claim.loss_event_id].push_back(&claim);
    }
    return links;
}

template <typename Value>
const Value* find_link(const std::map<std::string_view, Value>& links, const std::string& key) {
    const auto found = links.find(key);
    return found == links.end() ? nullptr : &found->second;
}

// Appends the DECISION, MODEL, POLICY, AUTHORITY and RESPONSIBILITY entries of one
// linked decision.
void append_decision_layers(std::vector<LossLineageEntry>& index, const std::string& loss_id,
                            const DecisionRecord& decision, const LineageLinks& links) {
    const auto append = [&](std::string_view layer, std::string reference, OptText principal) {
        index.push_back(lineage_entry(loss_id, layer, std::move(reference), std::move(principal)));
    };
    append(kDecisionLayer, decision.decision_id, decision.actor_principal);
    append(kModelLayer, version_ref_text(decision.model_version_ref),
           chain_principal(decision, &ResponsibilityChain::model_owner));
    append(kPolicyLayer, version_ref_text(decision.policy_version_ref),
           chain_principal(decision, &ResponsibilityChain::policy_owner));

    // Any grant of the actor takes part, whatever its status: the first in id order wins.
    if (const GrantRecord* const* grant = find_link(links.first_grant_to, decision.actor_principal)) {
        append(kAuthorityLayer, (*grant)->granted_by + std::string(kGrantArrow) + (*grant)->granted_to,
               decision.actor_principal);
    }

    if (!decision.responsibility_chain) return;
    for (const ChainField& chain_field : kChainFields) {
        const OptText& principal = (*decision.responsibility_chain).*chain_field.field;
        if (!principal) continue;
        append(std::string(kResponsibilityLayerPrefix) + std::string(chain_field.responsibility_type),
               decision.decision_id, principal);
    }
}

// The number of entries that the index will hold: it is among the largest
// lists of a snapshot, so it is sized exactly.
std::size_t lineage_size(const std::vector<LossEventRecord>& loss_events, const LineageLinks& links) {
    std::size_t size = 0;
    for (const LossEventRecord& loss : loss_events) {
        ++size;
        if (const auto* claims = find_link(links.claims_of_loss, loss.loss_id)) size += claims->size();
        for (const std::string& decision_id : loss.triggering_decision_ids) {
            const DecisionRecord* const* found = find_link(links.first_decision, decision_id);
            if (!found) continue;
            const DecisionRecord& decision = **found;
            // DECISION, MODEL and POLICY always, AUTHORITY when the actor holds a grant.
            size += 3;
            if (find_link(links.first_grant_to, decision.actor_principal)) ++size;
            if (decision.responsibility_chain) size += present_chain_fields(*decision.responsibility_chain);
        }
    }
    return size;
}

}  // namespace

// No step compares times, and nothing is deduplicated: a decision id listed
// twice links its decision twice. Losses are visited by ascending loss_id
// (those that share one in list order), the leading key of the index's order.
std::vector<LossLineageEntry> build_loss_lineage_index(
    const std::vector<LossEventRecord>& loss_events, const std::vector<ClaimEventRecord>& claim_events,
    const std::vector<DecisionRecord>& decisions, const std::map<std::string, GrantRecord>& grants) {
    const LineageLinks links = link_lineage(loss_events, claim_events, decisions, grants);
    std::vector<const LossEventRecord*> losses;
    losses.reserve(loss_events.size());
    for (const LossEventRecord& loss : loss_events) losses.push_back(&loss);
    order_by_text(losses, &LossEventRecord::loss_id);
    std::vector<LossLineageEntry> index;
    index.reserve(lineage_size(loss_events, links));
    for (const LossEventRecord* loss_at : losses) {
        const LossEventRecord& loss = *loss_at;
        index.push_back(lineage_entry(loss.loss_id, kAssetLayer, loss.affected_asset, std::nullopt));
        if (const auto* claims = find_link(links.claims_of_loss, loss.loss_id)) {
            for (const ClaimEventRecord* claim : *claims) {
                index.push_back(lineage_entry(loss.loss_id, kClaimLayer, claim->claim_id, claim->insured));
            }
        }
        for (const std::string& decision_id : loss.triggering_decision_ids) {
            if (const DecisionRecord* const* decision = find_link(links.first_decision, decision_id)) {
                append_decision_layers(index, loss.loss_id, **decision, links);
            }
        }
    }
    return index;
}

}  // namespace vyr
