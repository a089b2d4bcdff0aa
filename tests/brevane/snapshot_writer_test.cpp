/*
 * Pins the JSON that write_snapshot() builds, as canonical text, for an empty snapshot, for two
 * text members that start empty and for a table of filled records. The tests start from
 * empty_snapshot() and either read one member through member_text() or look at the whole object.
 * The expected texts have their keys in alphabetical order, whatever the order of the record's
 * fields. They also fix how missing values look: some members are left out, some are written as
 * null and some as an empty list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "brevane/astate.hpp"
#include "brevane/canonical_json.hpp"
#include "brevane/snapshot_samples.hpp"

namespace vyr {
namespace {

// The canonical text of one top-level member, or "<absent>".
std::string member_text(const AuthorityStateSnapshot& snapshot, const std::string& key) {
    const JsonObject object = write_snapshot(snapshot);
    const auto found = object.find(key);
    // The marker is not valid JSON, so it cannot be mistaken for a written value: a member that is
    // present but null gives null, and a string would carry its quotes.
    return found == object.end() ? "<absent>" : canonical_json(found->second);
}

// Comparing the whole text also rules out extra members, so a new member that is written even when
// empty has to be added here. Five lists stay as [], and the unset state_id and signing_message
// stay as empty strings.
TEST(WriteSnapshot, EmptySnapshotWritesOnlyTheAlwaysWrittenMembers) {
    EXPECT_EQ(canonical_json(write_snapshot(empty_snapshot())),
              R"({"active_grants":[],"active_policies":[],"active_revocations":[],)"
              R"("computed_at_ms":1000,"delegation_graph_snapshot":[],)"
              R"("format":"vyr-authority-state-snapshot-v1","principals_with_authority":[],)"
              R"("signature_envelope":{"pq_signatures":{"falcon_512":"REPLAY_UNSIGNED",)"
              R"("ml_dsa_65":"REPLAY_UNSIGNED","slh_dsa_128f":"REPLAY_UNSIGNED"},)"
              R"("signing_engine_id":"vorlat-vyr-replay","signing_engine_public_key_fingerprint":")"
              R"(0000000000000000000000000000000000000000000000000000000000000000)"
              R"(","signing_engine_version":"1.0.0","signing_message":"",)"
              R"("signing_message_algorithm":"sha3-256"},)"
              R"("state_id":"","tenant_id":"t1","timestamp_t_ms":1000})");
}

TEST(WriteSnapshot, FilledStateIdAndSigningMessageAreWritten) {
    AuthorityStateSnapshot snapshot = empty_snapshot();
    snapshot.state_id = "sid";
    snapshot.signature_envelope.signing_message = "msg";
    EXPECT_EQ(member_text(snapshot, "state_id"), R"("sid")");
    // The message sits inside the envelope among other members, so the test searches for the key
    // together with its value.
    const std::string envelope = member_text(snapshot, "signature_envelope");
    EXPECT_NE(envelope.find(R"("signing_message":"msg")"), std::string::npos) << envelope;
}

// One row of the table: fill puts records into an empty snapshot, key picks the member to read
// back, and text is what it must be, byte for byte. The name only labels a failure.
struct RecordCase {
    const char* name;
    std::function<void(AuthorityStateSnapshot&)> fill;
    const char* key;
    const char* text;
};

TEST(WriteSnapshot, EveryRecordByItsPresenceMarks) {
    const RecordCase cases[] = {
        {"principal",
         [](auto& s) {
             s.principals_with_authority = {{"p1", "g1", {"read", "write"}}};
         },
         "principals_with_authority",
         R"([{"authority_id":"g1","effective_scope":["read","write"],"principal_id":"p1"}])"},
        {"grant",
         [](auto& s) {
             // 2^64 - 1 must come out digit for digit. A double cannot hold it and would give
             // 18446744073709551616.
             s.active_grants = {{"g1", "root", "p1", 18446744073709551615ull}};
         },
         "active_grants",
         R"([{"authority_id":"g1","effective_expiry_at_ms":18446744073709551615,"granted_by":"root","granted_to":"p1"}])"},
        {"revocation",
         [](auto& s) {
             s.active_revocations = {{"g1", 7}};
         },
         "active_revocations", R"([{"authority_id":"g1","revoked_at_ms":7}])"},
        {"policies",
         [](auto& s) {
             // Given out of alphabetical order to show that the writer does not sort the list.
             s.active_policies = {"pol-b", "pol-a"};
         },
         "active_policies", R"(["pol-b","pol-a"])"},
        {"policy version",
         [](auto& s) {
             // The two numbers differ so that a mix-up would show: 2 is the version and 9 the time
             // of the amendment.
             s.active_policy_versions = {{"pol", 2, "h", 9, "admin"}};
         },
         "active_policy_versions",
         R"([{"amended_at_ms":9,"amended_by":"admin","content_hash":"h","policy_id":"pol","version":2}])"},
        {"model version",
         [](auto& s) {
             s.active_model_versions = {{"m", 4294967295u, "w", "tf", 3, "ops"}};
         },
         "active_model_versions",
         R"([{"model_id":"m","registered_at_ms":3,"registered_by":"ops","training_fingerprint":"tf","version":4294967295,"weight_hash":"w"}])"},
        {"decision without parents, chain or inputs hash",
         [](auto& s) {
             // With no parents, chain or hash, the three keys are missing, not null or []. Each
             // version reference becomes an array of two elements, id first.
             s.decisions_up_to = {{"d1", "p1", "cap", "sub", {"m", 1}, {"pol", 2}, "allow", 5}};
         },
         "decisions_up_to",
         R"([{"actor_principal":"p1","at_ms":5,"capability":"cap","decision_id":"d1",)"
         R"("model_version_ref":["m",1],"outcome":"allow","policy_version_ref":["pol",2],"subject":"sub"}])"},
        {"decision with parents, chain and inputs hash",
         [](auto& s) {
             // Only the actor and the time are set, so the written chain has just these two keys;
             // its unset members are left out.
             ResponsibilityChain chain;
             chain.actor = "p1";
             chain.responsibility_timestamp_ms = 4;
             s.decisions_up_to = {
                 {"d2", "p1", "cap", "sub", {"m", 1}, {"pol", 2}, "deny", 6, {"d1", "d0"}, chain, "ih"}};
         },
         "decisions_up_to",
         R"([{"actor_principal":"p1","at_ms":6,"capability":"cap","decision_id":"d2","inputs_hash":"ih",)"
         R"("model_version_ref":["m",1],"outcome":"deny","parent_decision_ids":["d1","d0"],)"
         R"("policy_version_ref":["pol",2],"responsibility_chain":{"actor":"p1","responsibility_timestamp_ms":4},)"
         R"("subject":"sub"}])"},
        {"suspension without reasons",
         [](auto& s) {
             // Unlike the optional members of a decision, an unset reason or reason_category keeps
             // its key and is written as null.
             s.active_suspensions = {{"g1", 8, "sec", std::nullopt, std::nullopt}};
         },
         "active_suspensions",
         R"([{"authority_id":"g1","reason":null,"reason_category":null,"suspended_at_ms":8,"suspended_by":"sec"}])"},
        {"suspension with reasons",
         [](auto& s) {
             // An empty string is a value of its own: reason_category comes out as an empty string
             // here, where an unset one gives null.
             s.active_suspensions = {{"g1", 8, "sec", "why", ""}};
         },
         "active_suspensions",
         R"([{"authority_id":"g1","reason":"why","reason_category":"","suspended_at_ms":8,"suspended_by":"sec"}])"},
        {"expiry without type",
         [](auto& s) {
             // An unset expiry_type follows the rule for suspensions: null, not a missing key.
             s.expired_authorities = {{"g1", 9, "clock", std::nullopt}};
         },
         "expired_authorities", R"([{"authority_id":"g1","expired_at_ms":9,"expired_by":"clock","expiry_type":null}])"},
        {"expiry with type",
         [](auto& s) {
             s.expired_authorities = {{"g1", 9, "clock", "ttl"}};
         },
         "expired_authorities",
         R"([{"authority_id":"g1","expired_at_ms":9,"expired_by":"clock","expiry_type":"ttl"}])"},
        {"responsibility entries",
         [](auto& s) {
             // An unset delegated_from is left out rather than written as null: the first entry
             // has no such key, the second names p3.
             s.responsibility_index = {{"d1", "p1", "EXECUTION", 5, std::nullopt}, {"d1", "p2", "OVERSIGHT", 5, "p3"}};
         },
         "responsibility_index",
         R"([{"at_ms":5,"decision_id":"d1","principal":"p1","responsibility_type":"EXECUTION"},)"
         R"({"at_ms":5,"decision_id":"d1","delegated_from":"p3","principal":"p2","responsibility_type":"OVERSIGHT"}])"},
        {"loss events",
         [](auto& s) {
             // loss_amount is left out when unset, but triggering_decision_ids is written even
             // when empty. The amount is text, so 100.50 keeps its last zero, and d2 stays ahead
             // of d1.
             s.loss_events = {{"l1", "asset", std::nullopt, "fraud", {}, 10, "risk"},
                              {"l2", "asset", "100.50", "fraud", {"d2", "d1"}, 11, "risk"}};
         },
         "loss_events",
         R"([{"affected_asset":"asset","at_ms":10,"loss_category":"fraud","loss_id":"l1","recognized_by":"risk","triggering_decision_ids":[]},)"
         R"({"affected_asset":"asset","at_ms":11,"loss_amount":"100.50","loss_category":"fraud","loss_id":"l2","recognized_by":"risk","triggering_decision_ids":["d2","d1"]}])"},
        {"claim events",
         [](auto& s) {
             // The amount and the insurer are optional and are left out of c1. c2 sets both, and
             // its amount 5 comes out as a quoted string, not a number.
             s.claim_events = {{"c1", "l1", std::nullopt, "open", std::nullopt, "acme", 12, "legal"},
                               {"c2", "l1", "5", "paid", "ins", "acme", 13, "legal"}};
         },
         "claim_events",
         R"([{"at_ms":12,"claim_id":"c1","claim_status":"open","filed_by":"legal","insured":"acme","loss_event_id":"l1"},)"
         R"({"at_ms":13,"claim_amount":"5","claim_id":"c2","claim_status":"paid","filed_by":"legal","insured":"acme","insurer":"ins","loss_event_id":"l1"}])"},
        {"loss lineage",
         [](auto& s) {
             // The layer is written as given, without a check against the upper-case names that
             // the built index uses, such as DECISION.
             s.loss_lineage_index = {{"l1", "decision", "d1", std::nullopt}, {"l1", "principal", "d1", "p1"}};
         },
         "loss_lineage_index",
         R"([{"layer":"decision","loss_event_id":"l1","reference":"d1"},)"
         R"({"layer":"principal","loss_event_id":"l1","principal":"p1","reference":"d1"}])"},
        {"consequences",
         [](auto& s) {
             // Each record covers what the other leaves out: k1 has a trigger and none of the four
             // optional texts, k2 has all four and no trigger. Unset texts lose their key, while
             // the empty trigger list stays as [], unlike the empty parent list of a decision.
             s.consequences = {
                 {"k1", "fine", "high", {"d1"}, std::nullopt, std::nullopt, std::nullopt, 14, "reg", std::nullopt},
                 {"k2", "fine", "low", {}, "asset", "9", "desc", 15, "reg", "e1"}};
         },
         "consequences",
         R"([{"at_ms":14,"consequence_id":"k1","consequence_severity":"high","consequence_type":"fine","recognized_by":"reg","triggering_decision_ids":["d1"]},)"
         R"({"affected_asset":"asset","amount":"9","at_ms":15,"consequence_id":"k2","consequence_severity":"low","consequence_type":"fine",)"
         R"("description":"desc","origin_enterprise_id":"e1","recognized_by":"reg","triggering_decision_ids":[]}])"},
        {"acquisitions",
         [](auto& s) {
             // The two sides have different tenants and principals so that a swap would show. The
             // acquirer comes first in the record, but the acquired keys come first in the text
             // because d sorts before r.
             s.acquisitions = {{"a1", "t1", "t2", "r1", "r2", "merge", 16, "board"}};
         },
         "acquisitions",
         R"([{"acquired_root_principal":"r2","acquired_tenant_id":"t2","acquirer_root_principal":"r1",)"
         R"("acquirer_tenant_id":"t1","acquisition_id":"a1","at_ms":16,"inheritance_policy":"merge","recognized_by":"board"}])"},
        {"model influence with empty attribution and no probes",
         [](auto& s) {
             // The two empty lists are treated differently: feature_attribution stays as [], while
             // counterfactual_probes loses its key. The score 1.0 keeps its fraction and is not
             // written as 1.
             s.model_influences = {{"i1", "d1", "m", 3, "shap", {}, 1.0, 0.5, {}, 17, "ml"}};
         },
         "model_influences",
         R"([{"at_ms":17,"attribution_frame":"shap","decision_id":"d1","decision_threshold":0.5,)"
         R"("feature_attribution":[],"influence_id":"i1","model_id":"m","model_version":3,)"
         R"("prediction_score":1.0,"recognized_by":"ml"}])"},
        {"model influence with attribution and probes",
         [](auto& s) {
             // JSON has no NaN, so the threshold is written as null with its key kept.
             s.model_influences = {{"i1",
                                    "d1",
                                    "m",
                                    3,
                                    "shap",
                                    {{"age", "42", -0.25}},
                                    0.75,
                                    std::numeric_limits<double>::quiet_NaN(),
                                    {{"age", "30", 0.1, true}},
                                    17,
                                    "ml"}};
         },
         "model_influences",
         R"([{"at_ms":17,"attribution_frame":"shap",)"
         R"("counterfactual_probes":[{"alternative_value":"30","feature_name":"age","resulting_score":0.1,"would_have_changed_outcome":true}],)"
         R"("decision_id":"d1","decision_threshold":null,)"
         R"("feature_attribution":[{"feature_name":"age","value":"42","weight":-0.25}],"influence_id":"i1","model_id":"m","model_version":3,)"
         R"("prediction_score":0.75,"recognized_by":"ml"}])"},
        {"dissolution without successor",
         [](auto& s) { s.dissolution = DissolutionRecord{"x1", "t1", "r1", "wound up", std::nullopt, 18}; },
         "dissolution",
         R"({"at_ms":18,"dissolution_id":"x1","dissolution_reason":"wound up","dissolved_root_principal":"r1","dissolved_tenant_id":"t1"})"},
        {"dissolution with successor",
         [](auto& s) { s.dissolution = DissolutionRecord{"x1", "t1", "r1", "merged", "t9", 18}; }, "dissolution",
         R"({"at_ms":18,"dissolution_id":"x1","dissolution_reason":"merged","dissolved_root_principal":"r1","dissolved_tenant_id":"t1","successor_in_interest":"t9"})"},
        {"delegation graph",
         [](auto& s) {
             // The chain runs from ag1 at depth 0 to ag2 at depth 1. The first link has no parent,
             // so parent_agent_id is left out there, while the empty scope of the second link is
             // written as [].
             s.delegation_graph_snapshot = {
                 {"ag2", {{0, "ag1", std::nullopt, "none", {"read"}, 2, 20}, {1, "ag2", "ag1", "human", {}, 1, 21}}}};
         },
         "delegation_graph_snapshot",
         R"([{"agent_id":"ag2","chain":[)"
         R"({"agent_id":"ag1","delegated_at_ms":20,"depth":0,"effective_scope":["read"],"max_delegation_depth":2,"supervision_mode":"none"},)"
         R"({"agent_id":"ag2","delegated_at_ms":21,"depth":1,"effective_scope":[],"max_delegation_depth":1,"parent_agent_id":"ag1","supervision_mode":"human"}]}])"},
    };
    for (const RecordCase& c : cases) {
        // A fresh snapshot for each row keeps a row from depending on records that an earlier one
        // filled in.
        AuthorityStateSnapshot snapshot = empty_snapshot();
        c.fill(snapshot);
        EXPECT_EQ(member_text(snapshot, c.key), c.text) << c.name;
    }
}

// Counterpart to the table above: each of these keys has a filled case there and must be missing
// here. A member that is written even when empty does not belong in this list.
TEST(WriteSnapshot, OmittedWhenEmptyListsAndDissolutionAreAbsentNotNull) {
    const char* keys[] = {"active_policy_versions",
                          "active_model_versions",
                          "decisions_up_to",
                          "active_suspensions",
                          "expired_authorities",
                          "responsibility_index",
                          "loss_events",
                          "claim_events",
                          "loss_lineage_index",
                          "consequences",
                          "acquisitions",
                          "model_influences",
                          "dissolution"};
    const JsonObject object = write_snapshot(empty_snapshot());
    for (const char* key : keys) {
        // count() looks at the key alone, so a member written as null or [] would fail here too.
        EXPECT_EQ(object.count(key), 0u) << key;
    }
}

}  // namespace
}  // namespace vyr
