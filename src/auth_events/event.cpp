/*
 * Holds the tag table and the accessors that work on an event of whatever kind. The event must
 * hold a kind: a valueless variant has no tag to index.
 */
#include "auth_events/event.hpp"

namespace vyr {

const std::array<std::string_view, kEventKindCount> kEventKindTags = {
    "grant",
    "revoke",
    "delegate",
    "policy_register",
    "policy_deprecate",
    "agent_create",
    "agent_retire",
    "challenge",
    "challenge_resolved",
    "policy_amend",
    "model_register",
    "authority_suspend",
    "authority_reinstate",
    "authority_expire",
    "loss_event",
    "consequence",
    "enterprise_acquisition",
    "model_influence_record",
    "enterprise_dissolution",
    "claim_event",
    "decision",
};

std::string_view event_kind_name(const AuthEvent& event) { return kEventKindTags[event.index()]; }

std::uint64_t event_at_ms(const AuthEvent& event) {
    return std::visit([](const auto& kind) { return kind.at_ms; }, event);
}

// The lambda spells out its reference return type, since a deduced one would copy the signature
// and leave the caller a dangling reference.
const std::string& event_signature(const AuthEvent& event) {
    return std::visit([](const auto& kind) -> const std::string& { return kind.signature; }, event);
}

}  // namespace vyr
