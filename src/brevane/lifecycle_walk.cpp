#include "brevane/lifecycle_walk.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <variant>

namespace vyr {
namespace {

enum class LifecycleEffect { Reject, Suspend, Reinstate };

struct LifecycleStep {
    const std::string* authority_id;
    LifecycleEffect effect;
};

// The effect of an event on the lifecycle of its authority; other kinds have none.
std::optional<LifecycleStep> lifecycle_step(const AuthEvent& event) {
    if (const auto* revoke = std::get_if<Revoke>(&event)) {
        return LifecycleStep{&revoke->authority_id, LifecycleEffect::Reject};
    }
    if (const auto* expire = std::get_if<AuthorityExpire>(&event)) {
        return LifecycleStep{&expire->authority_id, LifecycleEffect::Reject};
    }
    if (const auto* suspend = std::get_if<AuthoritySuspend>(&event)) {
        return LifecycleStep{&suspend->authority_id, LifecycleEffect::Suspend};
    }
    if (const auto* reinstate = std::get_if<AuthorityReinstate>(&event)) {
        return LifecycleStep{&reinstate->authority_id, LifecycleEffect::Reinstate};
    }
    return std::nullopt;
}

// Walks the events after the grant's own time, up to and including the
// decision's; events at the grant's time do not count.
bool grant_stands(const Grant& grant, std::uint64_t decision_at_ms, const ReplaySequence& sequence) {
    bool standing = true;
    for (const AuthEvent* event : sequence) {
        const std::uint64_t at_ms = event_at_ms(*event);
        if (at_ms <= grant.at_ms || at_ms > decision_at_ms) continue;
        const std::optional<LifecycleStep> step = lifecycle_step(*event);
        if (!step || *step->authority_id != grant.authority_id) continue;
        switch (step->effect) {
            case LifecycleEffect::Reject:
                return false;
            case LifecycleEffect::Suspend:
                standing = false;
                break;
            case LifecycleEffect::Reinstate:
                standing = true;
                break;
        }
    }
    return standing;
}

bool grant_covers(const Grant& grant, const DecisionRecord& decision, const ReplaySequence& sequence) {
    return grant.granted_to == decision.actor_principal &&
           std::find(grant.scope.begin(), grant.scope.end(), decision.capability) != grant.scope.end() &&
           grant.at_ms <= decision.at_ms && decision.at_ms < grant.effective_expiry_at_ms &&
           grant_stands(grant, decision.at_ms, sequence);
}

}  // namespace

// Every Grant event counts on its own, excluded grants and repeated ids included.
bool decision_covered(const DecisionRecord& decision, const ReplaySequence& sequence) {
    return std::any_of(sequence.begin(), sequence.end(), [&](const AuthEvent* event) {
        const auto* grant = std::get_if<Grant>(event);
        return grant != nullptr && grant_covers(*grant, decision, sequence);
    });
}

}  // namespace vyr
