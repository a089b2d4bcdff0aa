#include "brevane/loss_lineage.hpp"

#include <algorithm>
#include <tuple>
#include <utility>

#include "brevane/chain_fields.hpp"
#include "brevane/orderings.hpp"
#include "brevane/text_table.hpp"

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

constexpr std::size_t kUnlinked = static_cast<std::size_t>(-1);

using LinkedDecision = LossLineage::LinkedDecision;

std::string version_ref_text(const VersionRef& ref) {
    return ref.id + std::string(kVersionSeparator) + std::to_string(ref.version);
}

std::optional<std::string_view> chain_text(const Decision& decision, OptText ResponsibilityChain::*field) {
    if (!decision.responsibility_chain) return std::nullopt;
    const OptText& text = (*decision.responsibility_chain).*field;
    if (!text) return std::nullopt;
    return *text;
}

// The decision that each triggering id names, found once per id: the first of
// that decision_id in snapshot order, which is the first of its run in
// `decisions_by_id`. The named ids, sorted, are merged with that list.
TextTable<std::size_t> link_decisions(const std::vector<const LossEvent*>& losses,
                                      const std::vector<const Decision*>& decisions_by_id,
                                      std::vector<LinkedDecision>& linked) {
    TextTable<std::size_t> named;
    std::vector<std::string_view> ids;
    for (const LossEvent* loss : losses) {
        for (const std::string& id : loss->triggering_decision_ids) {
            if (named.try_emplace(id, kUnlinked).second) ids.push_back(id);
        }
    }
    order_by_text(ids, [](std::string_view id) { return id; });
    SortedTextCursor first_of_id(decisions_by_id,
                                 [](const Decision* d) -> const std::string& { return d->decision_id; });
    for (const std::string_view id : ids) {
        const Decision* const* decision = first_of_id.find(id);
        if (decision == nullptr) continue;
        *named.find(id) = linked.size();
        linked.push_back({.decision = *decision,
                          .model_reference = version_ref_text((*decision)->model_version_ref),
                          .policy_reference = version_ref_text((*decision)->policy_version_ref)});
    }
    return named;
}

// Any grant of the actor takes part, whatever its status: the first in
// authority_id order.
void link_authorities(std::vector<LinkedDecision>& linked, const std::vector<const Grant*>& grants) {
    TextTable<const Grant*> first_grant_to(linked.size());
    for (const LinkedDecision& decision : linked) {
        first_grant_to.try_emplace(decision.decision->actor_principal, nullptr);
    }
    for (const Grant* grant : grants) {
        const Grant** const found = first_grant_to.find(grant->granted_to);
        if (found != nullptr && *found == nullptr) *found = grant;
    }
    for (LinkedDecision& decision : linked) {
        const Grant* grant = *first_grant_to.find(decision.decision->actor_principal);
        if (grant != nullptr) {
            decision.authority_reference = grant->granted_by + std::string(kGrantArrow) + grant->granted_to;
        }
    }
}

// A reference and a principal: the two fields of an entry that a layer fills.
using Fields = std::pair<std::string_view, std::optional<std::string_view>>;

Fields fields(std::string_view reference, std::optional<std::string_view> principal) { return {reference, principal}; }

// The fields of the entry that a linked decision gives in one of the layers
// that decisions give, if it gives one there.
using DecisionLayer = std::optional<Fields> (*)(const LinkedDecision&, const ChainField*);

enum class LayerKind { Asset, Claim, OfDecision };

struct Layer {
    std::string name;
    LayerKind kind = LayerKind::OfDecision;
    DecisionLayer of_decision = nullptr;  // none for ASSET and CLAIM
    const ChainField* field = nullptr;    // a RESPONSIBILITY layer's chain field
};

std::optional<Fields> decision_fields(const LinkedDecision& d, const ChainField*) {
    return fields(d.decision->decision_id, d.decision->actor_principal);
}

std::optional<Fields> model_fields(const LinkedDecision& d, const ChainField*) {
    return fields(d.model_reference, chain_text(*d.decision, &ResponsibilityChain::model_owner));
}

std::optional<Fields> policy_fields(const LinkedDecision& d, const ChainField*) {
    return fields(d.policy_reference, chain_text(*d.decision, &ResponsibilityChain::policy_owner));
}

std::optional<Fields> authority_fields(const LinkedDecision& d, const ChainField*) {
    if (!d.authority_reference) return std::nullopt;
    return fields(*d.authority_reference, d.decision->actor_principal);
}

std::optional<Fields> responsibility_fields(const LinkedDecision& d, const ChainField* field) {
    const std::optional<std::string_view> principal = chain_text(*d.decision, field->field);
    if (!principal) return std::nullopt;
    return fields(d.decision->decision_id, principal);
}

// The layers by their names' byte order, which is the index's order within a loss_id.
std::vector<Layer> layers_in_order() {
    std::vector<Layer> layers = {
        {.name = std::string(kAssetLayer), .kind = LayerKind::Asset},
        {.name = std::string(kClaimLayer), .kind = LayerKind::Claim},
        {.name = std::string(kDecisionLayer), .of_decision = decision_fields},
        {.name = std::string(kModelLayer), .of_decision = model_fields},
        {.name = std::string(kPolicyLayer), .of_decision = policy_fields},
        {.name = std::string(kAuthorityLayer), .of_decision = authority_fields},
    };
    for (const ChainField& field : kChainFields) {
        layers.push_back({.name = std::string(kResponsibilityLayerPrefix) + std::string(field.responsibility_type),
                          .of_decision = responsibility_fields,
                          .field = &field});
    }
    std::sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) { return a.name < b.name; });
    return layers;
}

using EntrySink = std::function<void(const LossLineageEntryView&, std::uint64_t)>;

// Lists that each group fills again, kept so that they are allocated once.
struct Scratch {
    std::vector<std::string_view> assets;
    std::vector<std::size_t> namings;  // those that give an entry in a layer
};

// The ASSET entries, one per loss, by affected_asset; all of them lack a principal.
void visit_assets(const LossLineage& lineage, const LossLineage::Group& group, std::string_view loss_id,
                  std::string_view layer, std::vector<std::string_view>& assets, const EntrySink& entry) {
    assets.clear();
    for (std::size_t i = group.losses_begin; i < group.losses_end; ++i) {
        assets.push_back(lineage.losses[i]->affected_asset);
    }
    std::sort(assets.begin(), assets.end());
    for (std::size_t first = 0; first < assets.size();) {
        std::size_t end = first + 1;
        while (end < assets.size() && assets[end] == assets[first]) ++end;
        entry({.loss_event_id = loss_id, .layer = layer, .reference = assets[first]}, end - first);
        first = end;
    }
}

// Each claim of the group once per loss of the group: equal keys are equal entries.
void visit_claims(const LossLineage& lineage, const LossLineage::Group& group, std::string_view loss_id,
                  std::string_view layer, const EntrySink& entry) {
    const std::uint64_t losses = group.losses_end - group.losses_begin;
    for (std::size_t i = group.claims_begin; i < group.claims_end; ++i) {
        const ClaimEvent& claim = *lineage.claims[i];
        entry({.loss_event_id = loss_id, .layer = layer, .reference = claim.claim_id, .principal = claim.insured},
              losses);
    }
}

// The entries that the group's namings give in one layer, by reference and
// principal (an absent one as the empty text). Entries that tie keep the
// namings' order: in MODEL and POLICY an absent and an empty principal tie.
// The namings are sorted, not the entries, which are made again when needed:
// a group of many namings holds a number for each and nothing more.
void visit_decision_layer(const LossLineage& lineage, const LossLineage::Group& group, std::string_view loss_id,
                          const Layer& layer, std::vector<std::size_t>& namings, const EntrySink& entry) {
    const auto fields_of = [&](std::size_t naming) {
        return layer.of_decision(lineage.decisions[lineage.namings[naming].decision], layer.field);
    };
    namings.clear();
    for (std::size_t i = group.namings_begin; i < group.namings_end; ++i) {
        if (fields_of(i)) namings.push_back(i);
    }
    // Ties fall back on the namings' order, which makes the sort stable.
    std::sort(namings.begin(), namings.end(), [&](std::size_t a, std::size_t b) {
        const Fields fa = *fields_of(a);
        const Fields fb = *fields_of(b);
        return std::tuple(fa.first, fa.second.value_or(""), a) < std::tuple(fb.first, fb.second.value_or(""), b);
    });
    for (const std::size_t naming : namings) {
        const Fields made = *fields_of(naming);
        entry({.loss_event_id = loss_id, .layer = layer.name, .reference = made.first, .principal = made.second},
              lineage.namings[naming].times);
    }
}

}  // namespace

// No step compares times, and nothing is deduplicated: a decision id listed
// twice links its decision twice.
LossLineage build_loss_lineage_index(const std::vector<const LossEvent*>& loss_events,
                                     const std::vector<const ClaimEvent*>& claim_events,
                                     const std::vector<const Decision*>& decisions_by_id,
                                     const std::vector<const Grant*>& grants) {
    LossLineage lineage;
    lineage.losses = loss_events;
    order_by_text(lineage.losses, [](const LossEvent* loss) -> const std::string& { return loss->loss_id; });
    lineage.claims = claim_events;
    sort_stably(lineage.claims, [](const ClaimEvent* a, const ClaimEvent* b) {
        return std::tie(a->loss_event_id, a->claim_id, a->insured) <
               std::tie(b->loss_event_id, b->claim_id, b->insured);
    });
    const TextTable<std::size_t> named = link_decisions(lineage.losses, decisions_by_id, lineage.decisions);
    link_authorities(lineage.decisions, grants);

    std::size_t claim = 0;
    for (std::size_t first = 0; first < lineage.losses.size();) {
        const std::string& loss_id = lineage.losses[first]->loss_id;
        LossLineage::Group group{.losses_begin = first, .namings_begin = lineage.namings.size()};
        std::size_t end = first;
        for (; end < lineage.losses.size() && lineage.losses[end]->loss_id == loss_id; ++end) {
            for (const std::string& id : lineage.losses[end]->triggering_decision_ids) {
                const std::size_t decision = *named.find(id);
                if (decision == kUnlinked) continue;
                if (lineage.namings.size() > group.namings_begin && lineage.namings.back().decision == decision) {
                    ++lineage.namings.back().times;
                } else {
                    lineage.namings.push_back({.decision = decision, .times = 1});
                }
            }
        }
        group.losses_end = end;
        group.namings_end = lineage.namings.size();
        // Claims and losses come in the same text order: claims of an id no loss has are passed over.
        while (claim < lineage.claims.size() && lineage.claims[claim]->loss_event_id < loss_id) ++claim;
        group.claims_begin = claim;
        while (claim < lineage.claims.size() && lineage.claims[claim]->loss_event_id == loss_id) ++claim;
        group.claims_end = claim;
        lineage.groups.push_back(group);
        first = end;
    }
    return lineage;
}

void visit_loss_lineage(const LossLineage& lineage, const EntrySink& entry) {
    const std::vector<Layer> layers = layers_in_order();
    Scratch scratch;
    for (const LossLineage::Group& group : lineage.groups) {
        const std::string_view loss_id = lineage.losses[group.losses_begin]->loss_id;
        for (const Layer& layer : layers) {
            switch (layer.kind) {
                case LayerKind::Asset: visit_assets(lineage, group, loss_id, layer.name, scratch.assets, entry); break;
                case LayerKind::Claim: visit_claims(lineage, group, loss_id, layer.name, entry); break;
                case LayerKind::OfDecision:
                    visit_decision_layer(lineage, group, loss_id, layer, scratch.namings, entry);
                    break;
            }
        }
    }
}

}  // namespace vyr
