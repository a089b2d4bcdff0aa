/*
 * Builds the authority state by sending each event to the `apply` overload for its kind. Events
 * are counted by kind first, so that the lists can be sized, then applied in sequence order, and
 * the grants are sorted at the end. Order matters: a revocation or a resolution is judged only
 * against what came before it. The state keeps pointers to the events, so they must outlive it.
 */
#include "brevane/fold.hpp"

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "brevane/orderings.hpp"
#include "brevane/text_table.hpp"

namespace vyr {
namespace {

// Only this exact outcome revokes; "Revoked" or "revoked " do not.
constexpr std::string_view kRevokedOutcome = "revoked";

// The state being folded, with the authority_ids granted so far, which the
// fold looks up while `grants` is still in fold order.
struct Folding {
    AuthorityState state;
    // Only the presence of a key counts; the stored value is not read.
    TextTable<bool> granted;
};

// Each authority_id enters `grants` at most once, which lets later steps walk the sorted grants
// beside other lists ordered by id.
void apply(Folding& fold, const Grant& e) {
    // The first grant of an id stays; every later one is a conflict.
    if (!fold.granted.try_emplace(e.authority_id, true).second) {
        fold.state.conflicts.push_back(&e);
        return;
    }
    fold.state.grants.push_back(&e);
}

// A revocation ahead of its grant marks the state incomplete, even if the grant follows. It is
// recorded either way, and a later one replaces the time: revocations at 100 and then 200 leave
// 200.
void apply(Folding& fold, const Revoke& e) {
    if (fold.granted.find(e.authority_id) == nullptr) fold.state.incomplete = true;
    fold.state.revocations.insert_or_assign(e.authority_id, e.at_ms);
}

// These kinds leave the state alone, but need overloads because std::visit must compile for every
// alternative of the variant.
void apply(Folding&, const Delegate&) {}
void apply(Folding&, const AgentCreate&) {}
void apply(Folding&, const AgentRetire&) {}

void apply(Folding& fold, const PolicyRegister& e) { fold.state.registered_policies.insert(e.policy_id); }

// The policy stays in registered_policies, so a grant based on it still finds its policy.
// collect_active_policies takes the deprecated ones out.
void apply(Folding& fold, const PolicyDeprecate& e) { fold.state.deprecated_policies.insert(e.policy_id); }

// A challenge_id used again while open now points to the newer challenge's authority.
void apply(Folding& fold, const Challenge& e) {
    fold.state.open_challenges.insert_or_assign(e.challenge_id, e.authority_id);
}

// Closes the challenge whatever the outcome, so a second resolution of it finds nothing and marks
// the state incomplete.
void apply(Folding& fold, const ChallengeResolved& e) {
    auto open = fold.state.open_challenges.find(e.challenge_id);
    if (open == fold.state.open_challenges.end()) {
        fold.state.incomplete = true;
        return;
    }
    // Read before the erase, which destroys the entry that `open` points to.
    const std::string_view authority_id = open->second;
    fold.state.open_challenges.erase(open);
    // The revocation takes the time of the resolution, not of the challenge. Unlike a Revoke
    // event, it does not test whether the authority was granted.
    if (e.outcome == kRevokedOutcome) fold.state.revocations.insert_or_assign(authority_id, e.at_ms);
}

// Stays in sequence order, like the other record lists; only `grants` is sorted after the fold.
void apply(Folding& fold, const PolicyAmend& e) { fold.state.policy_versions.push_back(&e); }

void apply(Folding& fold, const ModelRegister& e) { fold.state.model_versions.push_back(&e); }

void apply(Folding& fold, const AuthoritySuspend& e) { fold.state.suspensions.insert_or_assign(e.authority_id, &e); }

// Without a suspension to lift this does nothing and does not mark the state incomplete. An expiry
// is unaffected.
void apply(Folding& fold, const AuthorityReinstate& e) { fold.state.suspensions.erase(e.authority_id); }

void apply(Folding& fold, const AuthorityExpire& e) { fold.state.expiries.insert_or_assign(e.authority_id, &e); }

void apply(Folding& fold, const LossEvent& e) { fold.state.loss_events.push_back(&e); }

void apply(Folding& fold, const Consequence& e) { fold.state.consequences.push_back(&e); }

void apply(Folding& fold, const EnterpriseAcquisition& e) { fold.state.acquisitions.push_back(&e); }

void apply(Folding& fold, const ModelInfluenceRecord& e) { fold.state.model_influences.push_back(&e); }

// The last dissolution of the sequence wins.
void apply(Folding& fold, const EnterpriseDissolution& e) { fold.state.dissolution = &e; }

void apply(Folding& fold, const ClaimEvent& e) { fold.state.claim_events.push_back(&e); }

void apply(Folding& fold, const Decision& e) { fold.state.decisions.push_back(&e); }

// The position of Kind among the variant's alternatives, found at compile time. It equals what
// index() returns for such an event, so it can address KindCounts. A type outside the variant does
// not compile.
template <class Kind, std::size_t Index = 0>
constexpr std::size_t kind_index() {
    if constexpr (std::is_same_v<std::variant_alternative_t<Index, AuthEvent>, Kind>) {
        return Index;
    } else {
        return kind_index<Kind, Index + 1>();
    }
}

// The record lists hold most of a large state: each is sized to the number of
// events of its kind before the fold appends to it.
using KindCounts = std::array<std::size_t, kEventKindCount>;

KindCounts kind_counts(const ReplaySequence& sequence) {
    KindCounts counts{};
    for (const AuthEvent* event : sequence) ++counts[event->index()];
    return counts;
}

// The count for `grants` is an upper bound, since repeated grants go to `conflicts`, which grows
// as needed: five grant events with two repeats use three of five places.
void reserve_record_lists(AuthorityState& state, const KindCounts& counts) {
    state.grants.reserve(counts[kind_index<Grant>()]);
    state.policy_versions.reserve(counts[kind_index<PolicyAmend>()]);
    state.model_versions.reserve(counts[kind_index<ModelRegister>()]);
    state.decisions.reserve(counts[kind_index<Decision>()]);
    state.loss_events.reserve(counts[kind_index<LossEvent>()]);
    state.claim_events.reserve(counts[kind_index<ClaimEvent>()]);
    state.consequences.reserve(counts[kind_index<Consequence>()]);
    state.acquisitions.reserve(counts[kind_index<EnterpriseAcquisition>()]);
    state.model_influences.reserve(counts[kind_index<ModelInfluenceRecord>()]);
}

}  // namespace

AuthorityState fold_events(const ReplaySequence& sequence) {
    const KindCounts counts = kind_counts(sequence);
    Folding fold{.granted = TextTable<bool>(counts[kind_index<Grant>()])};
    reserve_record_lists(fold.state, counts);
    for (const AuthEvent* event : sequence) {
        std::visit([&fold](const auto& kind) { apply(fold, kind); }, *event);
    }
    // evaluate_grants and link_grantors advance through other sorted ids beside the grants, so
    // they need this order.
    order_by_text(fold.state.grants, [](const Grant* grant) -> const std::string& { return grant->authority_id; });
    // A member of a local object is not moved implicitly; without std::move the whole state would
    // be copied.
    return std::move(fold.state);
}

}  // namespace vyr
