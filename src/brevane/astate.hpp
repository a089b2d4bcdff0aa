#pragma once
// The authority-state snapshot ("vyr-authority-state-snapshot-v1"): its
// records, its JSON form and its two digests. Held as these records, the
// snapshot is the defining form of the digests' texts; the replay writes the
// same texts from the events (replay_snapshot.hpp) without holding them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth_events/decision_records.hpp"
#include "auth_events/heap_optional.hpp"
#include "auth_events/json_value.hpp"
#include "auth_events/texts.hpp"
#include "auth_events/version_ref.hpp"

namespace vyr {

struct PrincipalAuthority {
    std::string principal_id;
    std::string authority_id;
    TextList effective_scope;
    bool operator==(const PrincipalAuthority&) const = default;
};

struct ActiveGrant {
    std::string authority_id;
    std::string granted_by;
    std::string granted_to;
    std::uint64_t effective_expiry_at_ms = 0;
    bool operator==(const ActiveGrant&) const = default;
};

struct ActiveRevocation {
    std::string authority_id;
    std::uint64_t revoked_at_ms = 0;
    bool operator==(const ActiveRevocation&) const = default;
};

// Only the shape of a filled delegation graph; the replay never fills it.
struct DelegationLink {
    std::uint32_t depth = 0;
    std::string agent_id;
    OptText parent_agent_id;  // omitted when absent
    std::string supervision_mode;
    TextList effective_scope;
    std::uint32_t max_delegation_depth = 0;
    std::uint64_t delegated_at_ms = 0;
    bool operator==(const DelegationLink&) const = default;
};

struct DelegationNode {
    std::string agent_id;
    std::vector<DelegationLink> chain;
    bool operator==(const DelegationNode&) const = default;
};

struct PolicyVersion {
    std::string policy_id;
    std::uint32_t version = 0;
    std::string content_hash;
    std::uint64_t amended_at_ms = 0;
    std::string amended_by;
    bool operator==(const PolicyVersion&) const = default;
};

struct ModelVersion {
    std::string model_id;
    std::uint32_t version = 0;
    std::string weight_hash;
    std::string training_fingerprint;
    std::uint64_t registered_at_ms = 0;
    std::string registered_by;
    bool operator==(const ModelVersion&) const = default;
};

struct DecisionRecord {
    std::string decision_id;
    std::string actor_principal;
    std::string capability;
    std::string subject;
    VersionRef model_version_ref;
    VersionRef policy_version_ref;
    std::string outcome;
    std::uint64_t at_ms = 0;
    TextList parent_decision_ids;                            // omitted when empty
    HeapOptional<ResponsibilityChain> responsibility_chain;  // omitted when absent
    OptText inputs_hash;                                     // omitted when absent
    bool operator==(const DecisionRecord&) const = default;
};

struct ActiveSuspension {
    std::string authority_id;
    std::uint64_t suspended_at_ms = 0;
    std::string suspended_by;
    OptText reason;           // null when absent
    OptText reason_category;  // null when absent
    bool operator==(const ActiveSuspension&) const = default;
};

struct ExpiredAuthority {
    std::string authority_id;
    std::uint64_t expired_at_ms = 0;
    std::string expired_by;
    OptText expiry_type;  // null when absent
    bool operator==(const ExpiredAuthority&) const = default;
};

struct ResponsibilityEntry {
    std::string decision_id;
    std::string principal;
    std::string responsibility_type;
    std::uint64_t at_ms = 0;
    OptText delegated_from;  // omitted when absent
    bool operator==(const ResponsibilityEntry&) const = default;
};

struct LossEventRecord {
    std::string loss_id;
    std::string affected_asset;
    OptText loss_amount;  // omitted when absent
    std::string loss_category;
    TextList triggering_decision_ids;
    std::uint64_t at_ms = 0;
    std::string recognized_by;
    bool operator==(const LossEventRecord&) const = default;
};

struct ClaimEventRecord {
    std::string claim_id;
    std::string loss_event_id;
    OptText claim_amount;  // omitted when absent
    std::string claim_status;
    OptText insurer;  // omitted when absent
    std::string insured;
    std::uint64_t at_ms = 0;
    std::string filed_by;
    bool operator==(const ClaimEventRecord&) const = default;
};

struct LossLineageEntry {
    std::string loss_event_id;
    std::string layer;
    std::string reference;
    OptText principal;  // omitted when absent
    bool operator==(const LossLineageEntry&) const = default;
};

struct ConsequenceRecord {
    std::string consequence_id;
    std::string consequence_type;
    std::string consequence_severity;
    TextList triggering_decision_ids;
    OptText affected_asset;  // omitted when absent
    OptText amount;          // omitted when absent
    OptText description;     // omitted when absent
    std::uint64_t at_ms = 0;
    std::string recognized_by;
    OptText origin_enterprise_id;  // omitted when absent
    bool operator==(const ConsequenceRecord&) const = default;
};

struct AcquisitionRecord {
    std::string acquisition_id;
    std::string acquirer_tenant_id;
    std::string acquired_tenant_id;
    std::string acquirer_root_principal;
    std::string acquired_root_principal;
    std::string inheritance_policy;
    std::uint64_t at_ms = 0;
    std::string recognized_by;
    bool operator==(const AcquisitionRecord&) const = default;
};

struct ModelInfluence {
    std::string influence_id;
    std::string decision_id;
    std::string model_id;
    std::uint32_t model_version = 0;
    std::string attribution_frame;
    std::vector<FeatureAttribution> feature_attribution;  // always written
    double prediction_score = 0.0;
    double decision_threshold = 0.0;
    std::vector<CounterfactualProbe> counterfactual_probes;  // omitted when empty
    std::uint64_t at_ms = 0;
    std::string recognized_by;
    bool operator==(const ModelInfluence&) const = default;
};

struct DissolutionRecord {
    std::string dissolution_id;
    std::string dissolved_tenant_id;
    std::string dissolved_root_principal;
    std::string dissolution_reason;
    OptText successor_in_interest;  // omitted when absent
    std::uint64_t at_ms = 0;
    bool operator==(const DissolutionRecord&) const = default;
};

// What the replay puts in place of each of the three signatures.
inline constexpr std::string_view kReplayUnsigned = "REPLAY_UNSIGNED";

struct PqSignatures {
    std::string ml_dsa_65{kReplayUnsigned};
    std::string falcon_512{kReplayUnsigned};
    std::string slh_dsa_128f{kReplayUnsigned};
};

struct SignatureEnvelope {
    std::string signing_message_algorithm = "sha3-256";
    std::string signing_message;
    PqSignatures pq_signatures;
    std::string signing_engine_id = "vorlat-vyr-replay";
    std::string signing_engine_version = "1.0.0";
    std::string signing_engine_public_key_fingerprint = std::string(64, '0');
};

inline constexpr std::string_view kSnapshotFormat = "vyr-authority-state-snapshot-v1";

struct AuthorityStateSnapshot {
    std::string format{kSnapshotFormat};
    std::string state_id;
    std::uint64_t timestamp_t_ms = 0;
    std::uint64_t computed_at_ms = 0;
    std::string tenant_id;
    std::vector<PrincipalAuthority> principals_with_authority;
    std::vector<ActiveGrant> active_grants;
    std::vector<ActiveRevocation> active_revocations;
    TextList active_policies;
    std::vector<DelegationNode> delegation_graph_snapshot;
    std::vector<PolicyVersion> active_policy_versions;
    std::vector<ModelVersion> active_model_versions;
    std::vector<DecisionRecord> decisions_up_to;
    std::vector<ActiveSuspension> active_suspensions;
    std::vector<ExpiredAuthority> expired_authorities;
    std::vector<ResponsibilityEntry> responsibility_index;
    std::vector<LossEventRecord> loss_events;
    std::vector<ClaimEventRecord> claim_events;
    std::vector<LossLineageEntry> loss_lineage_index;
    std::vector<ConsequenceRecord> consequences;
    std::vector<AcquisitionRecord> acquisitions;
    std::vector<ModelInfluence> model_influences;
    std::optional<DissolutionRecord> dissolution;
    SignatureEnvelope signature_envelope;
};

// The snapshot's JSON object value. Writing these records cannot fail.
JsonObject write_snapshot(const AuthorityStateSnapshot& snapshot);

// SHA3-256 hex of the canonical text without "signature_envelope" and "state_id".
std::string compute_signing_message(JsonObject snapshot);
// SHA3-256 hex of the canonical text with "state_id" set to the empty string.
std::string compute_state_id(JsonObject snapshot);

}  // namespace vyr
