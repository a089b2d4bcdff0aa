/*
 * Defines the value types that the readers fill and the accessors query. Each kind is a plain
 * struct with defaulted equality, so two events are equal only when they hold the same kind and
 * all its members match. The order of the alternatives in the variant ties the file together: the
 * tag table and the readers' kind numbers both follow it, so a kind added or moved here must be
 * added or moved there too. A new member also needs a descriptor in its kind's table in
 * event_fields.cpp, or reading leaves it at its default.
 */
#pragma once
// The canonical authorization event: a tagged union of 21 kinds. The variant's
// index is the kind index; each kind begins with at_ms and ends with signature.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "auth_events/decision_records.hpp"
#include "auth_events/heap_optional.hpp"
#include "auth_events/texts.hpp"
#include "auth_events/version_ref.hpp"

namespace vyr {

// The zeros and empty texts are only starting values: the reader makes a default Grant first and
// then fills it member by member.
struct Grant {
    std::uint64_t at_ms = 0;
    std::string authority_id;
    std::string granted_by;
    std::string granted_to;
    TextList scope;
    std::uint64_t effective_expiry_at_ms = 0;
    OptText policy_basis;
    std::string signature;

    bool operator==(const Grant&) const = default;
};

struct Revoke {
    std::uint64_t at_ms = 0;
    std::string authority_id;
    std::string revoked_by;
    // Reason and category are separate optionals, so either can be present without the other.
    OptText reason;
    OptText reason_category;
    std::string signature;

    bool operator==(const Revoke&) const = default;
};

// Both scopes are kept in full as separate lists, and the type itself sets no relation between
// them. The depth is 32 bits wide, unlike the 64-bit timestamps, and its field table picks the
// matching reader.
struct Delegate {
    std::uint64_t at_ms = 0;
    std::string authority_id;
    std::string delegated_by_agent_id;
    std::string delegated_to_agent_id;
    TextList inherited_scope;
    TextList reduced_scope;
    std::string supervision_mode;
    std::uint32_t max_delegation_depth = 0;
    std::string signature;

    bool operator==(const Delegate&) const = default;
};

struct PolicyRegister {
    std::uint64_t at_ms = 0;
    std::string policy_id;
    std::string registered_by;
    OptText policy_ast_hash;
    std::string signature;

    bool operator==(const PolicyRegister&) const = default;
};

struct PolicyDeprecate {
    std::uint64_t at_ms = 0;
    std::string policy_id;
    std::string deprecated_by;
    std::string signature;

    bool operator==(const PolicyDeprecate&) const = default;
};

struct AgentCreate {
    std::uint64_t at_ms = 0;
    std::string agent_id;
    std::string owner_principal;
    std::string model_identifier;
    std::string signature;

    bool operator==(const AgentCreate&) const = default;
};

struct AgentRetire {
    std::uint64_t at_ms = 0;
    std::string agent_id;
    std::string retired_by;
    std::string signature;

    bool operator==(const AgentRetire&) const = default;
};

struct Challenge {
    std::uint64_t at_ms = 0;
    std::string challenge_id;
    std::string authority_id;
    std::string challenged_by;
    std::string reason;
    std::string signature;

    bool operator==(const Challenge&) const = default;
};

// Carries no authority_id; the authority concerned is named by the Challenge event with the same
// challenge_id.
struct ChallengeResolved {
    std::uint64_t at_ms = 0;
    std::string challenge_id;
    std::string outcome;
    std::string resolver;
    std::string signature;

    bool operator==(const ChallengeResolved&) const = default;
};

// Both version numbers are stored as given. The type does not require new_version to be
// prev_version plus one, so code that relies on that has to check it.
struct PolicyAmend {
    std::uint64_t at_ms = 0;
    std::string policy_id;
    std::uint32_t prev_version = 0;
    std::uint32_t new_version = 0;
    std::string content_hash;
    std::string amended_by;
    OptText policy_ast_hash;
    std::string signature;

    bool operator==(const PolicyAmend&) const = default;
};

struct ModelRegister {
    std::uint64_t at_ms = 0;
    std::string model_id;
    std::uint32_t version = 0;
    std::string weight_hash;
    std::string training_fingerprint;
    std::string registered_by;
    std::string signature;

    bool operator==(const ModelRegister&) const = default;
};

struct AuthoritySuspend {
    std::uint64_t at_ms = 0;
    std::string authority_id;
    std::string suspended_by;
    OptText reason;
    OptText reason_category;
    std::string signature;

    bool operator==(const AuthoritySuspend&) const = default;
};

struct AuthorityReinstate {
    std::uint64_t at_ms = 0;
    std::string authority_id;
    std::string reinstated_by;
    OptText reason;
    std::string signature;

    bool operator==(const AuthorityReinstate&) const = default;
};

struct AuthorityExpire {
    std::uint64_t at_ms = 0;
    std::string authority_id;
    std::string expired_by;
    OptText expiry_type;
    std::string signature;

    bool operator==(const AuthorityExpire&) const = default;
};

// The amount is kept as text, so no digits are lost to floating point, but code that calculates
// with it must parse it first.
struct LossEvent {
    std::uint64_t at_ms = 0;
    std::string loss_id;
    std::string affected_asset;
    OptText loss_amount;
    std::string loss_category;
    TextList triggering_decision_ids;
    std::string recognized_by;
    std::string signature;

    bool operator==(const LossEvent&) const = default;
};

struct Consequence {
    std::uint64_t at_ms = 0;
    std::string consequence_id;
    std::string consequence_type;
    std::string consequence_severity;
    TextList triggering_decision_ids;
    // Optional here, while LossEvent has a member of the same name that is always a plain text.
    OptText affected_asset;
    OptText amount;
    OptText description;
    OptText origin_enterprise_id;
    std::string recognized_by;
    std::string signature;

    bool operator==(const Consequence&) const = default;
};

struct EnterpriseAcquisition {
    std::uint64_t at_ms = 0;
    std::string acquisition_id;
    std::string acquirer_tenant_id;
    std::string acquired_tenant_id;
    std::string acquirer_root_principal;
    std::string acquired_root_principal;
    std::string inheritance_policy;
    std::string recognized_by;
    std::string signature;

    bool operator==(const EnterpriseAcquisition&) const = default;
};

// The scores are doubles, so the defaulted equality follows floating-point rules: 0.0 equals -0.0,
// and a record holding a NaN does not even equal its own copy.
struct ModelInfluenceRecord {
    std::uint64_t at_ms = 0;
    std::string influence_id;
    std::string decision_id;
    std::string model_id;
    std::uint32_t model_version = 0;
    std::string attribution_frame;
    std::vector<FeatureAttribution> feature_attribution;
    double prediction_score = 0.0;
    double decision_threshold = 0.0;
    std::vector<CounterfactualProbe> counterfactual_probes;  // empty when absent
    std::string recognized_by;
    std::string signature;

    bool operator==(const ModelInfluenceRecord&) const = default;
};

struct EnterpriseDissolution {
    std::uint64_t at_ms = 0;
    std::string dissolution_id;
    std::string dissolved_tenant_id;
    std::string dissolved_root_principal;
    std::string dissolution_reason;
    OptText successor_in_interest;
    std::string signature;

    bool operator==(const EnterpriseDissolution&) const = default;
};

struct ClaimEvent {
    std::uint64_t at_ms = 0;
    std::string claim_id;
    std::string loss_event_id;
    OptText claim_amount;
    std::string claim_status;
    OptText insurer;
    std::string insured;
    std::string filed_by;
    std::string signature;

    bool operator==(const ClaimEvent&) const = default;
};

// An event variant is at least as large as its largest alternative, so whatever this struct holds
// inline adds to the size of events of the other kinds as well.
struct Decision {
    std::uint64_t at_ms = 0;
    std::string decision_id;
    std::string actor_principal;
    std::string capability;
    std::string subject;
    VersionRef model_version_ref;
    VersionRef policy_version_ref;
    std::string outcome;
    TextList parent_decision_ids;  // empty when absent
    // Empty both when the key was absent and when it was null; the two cases cannot be told apart
    // after reading.
    HeapOptional<ResponsibilityChain> responsibility_chain;
    OptText inputs_hash;
    std::string signature;

    bool operator==(const Decision&) const = default;
};

using AuthEvent = std::variant<Grant, Revoke, Delegate, PolicyRegister, PolicyDeprecate, AgentCreate, AgentRetire,
                               Challenge, ChallengeResolved, PolicyAmend, ModelRegister, AuthoritySuspend,
                               AuthorityReinstate, AuthorityExpire, LossEvent, Consequence, EnterpriseAcquisition,
                               ModelInfluenceRecord, EnterpriseDissolution, ClaimEvent, Decision>;

// Must equal the number of variant alternatives. A static_assert in event_fields.cpp checks it
// against the layouts, but a tag table with too few texts would still compile and end in empty
// tags.
inline constexpr std::size_t kEventKindCount = 21;

// The tag texts in kind order ("grant" ... "decision").
extern const std::array<std::string_view, kEventKindCount> kEventKindTags;

// The kind's tag text, e.g. "policy_register".
std::string_view event_kind_name(const AuthEvent& event);
std::uint64_t event_at_ms(const AuthEvent& event);
// The reference points into `event`, so it is good only until that event is assigned to or
// destroyed.
const std::string& event_signature(const AuthEvent& event);

}  // namespace vyr
