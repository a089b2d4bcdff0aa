/*
 * Pins the exact text that is hashed when an event is signed, and the digest made from it.
 * event_signing_object turns an event into a JSON object, canonical_json turns that into text, and
 * canonical_signing_message must equal the SHA3-256 of the text. A table of event kinds compares
 * the text alone, where a difference can be read. Other tests compare digests, or change one part
 * of an event and look whether the message changes too. If an expected text here has to change,
 * signatures made over the old text no longer match.
 */
#include "vyr_auth/canonical_event_signing.hpp"

#include <gtest/gtest.h>

#include <string>

#include "brevane/canonical_json.hpp"
#include "brevane/hex.hpp"

namespace vyr {
namespace {

// Runs the first two steps and stops before the hash, so a failed comparison shows which key or
// value differs instead of two unrelated digests.
std::string signing_text(const AuthEvent& event) { return canonical_json(event_signing_object(event)); }

// Follows one small event through every step: first the text, then the hash of that text, then the
// digest as a fixed value. When the first check fails too, the fault is in the text and not in the
// hashing.
TEST(CanonicalSigningMessage, AgentRetireTextAndDigest) {
    const AuthEvent event = AgentRetire{.at_ms = 5, .agent_id = "a1", .retired_by = "p1", .signature = "s"};
    // Keys stand in sorted order, not in the order of the struct: agent_id comes before at_ms
    // because 'g' sorts before 't', although at_ms is set first above. The kind is added to the
    // fields of the event, and the signature "s" is replaced by an empty string while its key
    // stays.
    const std::string text = R"({"agent_id":"a1","at_ms":5,"kind":"agent_retire","retired_by":"p1","signature":""})";
    EXPECT_EQ(signing_text(event), text);
    // The hash covers the text and nothing else: a prefix, a length or a line end added before
    // hashing would fail here.
    EXPECT_EQ(canonical_signing_message(event), sha3_256(text));
    // The check above calls sha3_256 on its expected side, so it could not notice a fault in that
    // function if the message is made with it too. This constant does not depend on the code being
    // tested.
    EXPECT_EQ(hex_lower(canonical_signing_message(event)),
              "42c86cd058fa16e7bbacc03177ead5c6560a1b95eea79db3eddd4833513fa206");
}

TEST(WriteKindTag, SetsKind) {
    // The object already holds a kind, because an insert that leaves existing keys alone would
    // pass on an empty object but keep "old" here.
    JsonObject object{{"kind", "old"}};
    write_kind_tag(object, "grant");
    // Comparing the whole text also shows that the old entry was replaced and that no second kind
    // or other key was added.
    EXPECT_EQ(canonical_json(object), R"({"kind":"grant"})");
}

// One row of the table below: an event and the signing text it must give.
struct KindCase {
    // Printed when the row fails, since the texts of two rows of one kind can look much alike.
    const char* name;
    // Rows are written as Grant, Revoke and so on, and become an AuthEvent here, so that one loop
    // can take them all.
    AuthEvent event;
    // Points at a string literal, which lives as long as the program, so the row needs no copy.
    const char* text;
};

// Covers which keys appear when a field is unset. An unset policy_basis of a grant is written as
// null, while the other optional fields left unset here, such as reason or policy_ast_hash, lose
// their key. What counts is whether a field is set, not whether it has text: the revoke with
// reason_category "" keeps that key. Empty lists such as scope, reduced_scope and
// parent_decision_ids are written as [], but empty counterfactual_probes are left out. Mixing up
// these forms changes the signed bytes even though the event means the same.
TEST(EventSigningObject, EveryKindWithItsPresenceRules) {
    // Used by the last row only. The decision row before it sets no chain, and its text has no
    // responsibility_chain key at all, neither null nor an empty object.
    ResponsibilityChain chain;
    // Only the actor and the time are set, and the expected text holds just these two keys, so
    // nothing else in the chain may be written as null or as an empty value.
    chain.actor = "p1";
    // Differs from the at_ms of 21 in the decision that carries this chain, so writing one time in
    // place of the other would show.
    chain.responsibility_timestamp_ms = 4;
    // The texts also fix how values are written. A score of 1.0 stays 1.0 and does not become 1,
    // 1e-7 keeps its exponent form, and new_version 4294967295, the largest 32-bit unsigned value,
    // must not turn negative. Amounts are strings and keep their quotes, as in "12.5". A version
    // reference is a pair, {"m", 1} giving ["m",1]. Lists keep the order of the event, so {"d2",
    // "d1"} is not sorted. For a new row, list the fields in the order the struct declares them,
    // as C++ requires, but sort the keys in the text.
    const KindCase cases[] = {
        {"grant without policy basis",
         Grant{.at_ms = 1,
               .authority_id = "g1",
               .granted_by = "root",
               .granted_to = "p1",
               .scope = {"read", "pay"},
               .effective_expiry_at_ms = 100,
               .signature = "sig"},
         R"({"at_ms":1,"authority_id":"g1","effective_expiry_at_ms":100,"granted_by":"root","granted_to":"p1",)"
         R"("kind":"grant","policy_basis":null,"scope":["read","pay"],"signature":""})"},
        {"grant with policy basis",
         Grant{.at_ms = 1,
               .authority_id = "g1",
               .granted_by = "root",
               .granted_to = "p1",
               .effective_expiry_at_ms = 100,
               .policy_basis = "pol"},
         R"({"at_ms":1,"authority_id":"g1","effective_expiry_at_ms":100,"granted_by":"root","granted_to":"p1",)"
         R"("kind":"grant","policy_basis":"pol","scope":[],"signature":""})"},
        {"revoke without reasons", Revoke{.at_ms = 2, .authority_id = "g1", .revoked_by = "root"},
         R"({"at_ms":2,"authority_id":"g1","kind":"revoke","revoked_by":"root","signature":""})"},
        {"revoke with reasons",
         Revoke{.at_ms = 2, .authority_id = "g1", .revoked_by = "root", .reason = "r", .reason_category = ""},
         R"({"at_ms":2,"authority_id":"g1","kind":"revoke","reason":"r","reason_category":"","revoked_by":"root","signature":""})"},
        {"delegate",
         Delegate{.at_ms = 3,
                  .authority_id = "g1",
                  .delegated_by_agent_id = "ag1",
                  .delegated_to_agent_id = "ag2",
                  .inherited_scope = {"a", "b"},
                  .supervision_mode = "human",
                  .max_delegation_depth = 2},
         R"({"at_ms":3,"authority_id":"g1","delegated_by_agent_id":"ag1","delegated_to_agent_id":"ag2",)"
         R"("inherited_scope":["a","b"],"kind":"delegate","max_delegation_depth":2,"reduced_scope":[],)"
         R"("signature":"","supervision_mode":"human"})"},
        {"policy register without hash", PolicyRegister{.at_ms = 4, .policy_id = "pol", .registered_by = "admin"},
         R"({"at_ms":4,"kind":"policy_register","policy_id":"pol","registered_by":"admin","signature":""})"},
        {"policy register with hash",
         PolicyRegister{.at_ms = 4, .policy_id = "pol", .registered_by = "admin", .policy_ast_hash = "h"},
         R"({"at_ms":4,"kind":"policy_register","policy_ast_hash":"h","policy_id":"pol","registered_by":"admin","signature":""})"},
        {"policy deprecate", PolicyDeprecate{.at_ms = 5, .policy_id = "pol", .deprecated_by = "admin"},
         R"({"at_ms":5,"deprecated_by":"admin","kind":"policy_deprecate","policy_id":"pol","signature":""})"},
        {"agent create", AgentCreate{.at_ms = 6, .agent_id = "ag1", .owner_principal = "p1", .model_identifier = "gpt"},
         R"({"agent_id":"ag1","at_ms":6,"kind":"agent_create","model_identifier":"gpt","owner_principal":"p1","signature":""})"},
        {"challenge",
         Challenge{.at_ms = 8, .challenge_id = "ch1", .authority_id = "g1", .challenged_by = "aud", .reason = "why"},
         R"({"at_ms":8,"authority_id":"g1","challenge_id":"ch1","challenged_by":"aud","kind":"challenge","reason":"why","signature":""})"},
        {"challenge resolved",
         ChallengeResolved{.at_ms = 9, .challenge_id = "ch1", .outcome = "upheld", .resolver = "judge"},
         R"({"at_ms":9,"challenge_id":"ch1","kind":"challenge_resolved","outcome":"upheld","resolver":"judge","signature":""})"},
        {"policy amend",
         PolicyAmend{.at_ms = 10,
                     .policy_id = "pol",
                     .prev_version = 1,
                     .new_version = 2,
                     .content_hash = "h2",
                     .amended_by = "admin"},
         R"({"amended_by":"admin","at_ms":10,"content_hash":"h2","kind":"policy_amend","new_version":2,)"
         R"("policy_id":"pol","prev_version":1,"signature":""})"},
        {"policy amend with hash",
         PolicyAmend{.at_ms = 10,
                     .policy_id = "pol",
                     .prev_version = 1,
                     .new_version = 4294967295u,
                     .content_hash = "h2",
                     .amended_by = "admin",
                     .policy_ast_hash = "ast"},
         R"({"amended_by":"admin","at_ms":10,"content_hash":"h2","kind":"policy_amend","new_version":4294967295,)"
         R"("policy_ast_hash":"ast","policy_id":"pol","prev_version":1,"signature":""})"},
        {"model register",
         ModelRegister{.at_ms = 11,
                       .model_id = "m",
                       .version = 3,
                       .weight_hash = "w",
                       .training_fingerprint = "tf",
                       .registered_by = "ops"},
         R"({"at_ms":11,"kind":"model_register","model_id":"m","registered_by":"ops","signature":"",)"
         R"("training_fingerprint":"tf","version":3,"weight_hash":"w"})"},
        {"authority suspend with only a category",
         AuthoritySuspend{.at_ms = 12, .authority_id = "g1", .suspended_by = "sec", .reason_category = "cat"},
         R"({"at_ms":12,"authority_id":"g1","kind":"authority_suspend","reason_category":"cat","signature":"","suspended_by":"sec"})"},
        {"authority suspend with a reason",
         AuthoritySuspend{.at_ms = 12, .authority_id = "g1", .suspended_by = "sec", .reason = "why"},
         R"({"at_ms":12,"authority_id":"g1","kind":"authority_suspend","reason":"why","signature":"","suspended_by":"sec"})"},
        {"authority reinstate",
         AuthorityReinstate{.at_ms = 13, .authority_id = "g1", .reinstated_by = "sec", .reason = "ok"},
         R"({"at_ms":13,"authority_id":"g1","kind":"authority_reinstate","reason":"ok","reinstated_by":"sec","signature":""})"},
        {"authority reinstate without reason",
         AuthorityReinstate{.at_ms = 13, .authority_id = "g1", .reinstated_by = "sec"},
         R"({"at_ms":13,"authority_id":"g1","kind":"authority_reinstate","reinstated_by":"sec","signature":""})"},
        {"authority expire without type", AuthorityExpire{.at_ms = 14, .authority_id = "g1", .expired_by = "clock"},
         R"({"at_ms":14,"authority_id":"g1","expired_by":"clock","kind":"authority_expire","signature":""})"},
        {"authority expire with type",
         AuthorityExpire{.at_ms = 14, .authority_id = "g1", .expired_by = "clock", .expiry_type = "ttl"},
         R"({"at_ms":14,"authority_id":"g1","expired_by":"clock","expiry_type":"ttl","kind":"authority_expire","signature":""})"},
        {"loss event",
         LossEvent{.at_ms = 15,
                   .loss_id = "l1",
                   .affected_asset = "asset",
                   .loss_amount = "12.5",
                   .loss_category = "fraud",
                   .triggering_decision_ids = {"d2", "d1"},
                   .recognized_by = "risk"},
         R"({"affected_asset":"asset","at_ms":15,"kind":"loss_event","loss_amount":"12.5","loss_category":"fraud",)"
         R"("loss_id":"l1","recognized_by":"risk","signature":"","triggering_decision_ids":["d2","d1"]})"},
        {"loss event without amount",
         LossEvent{.at_ms = 15,
                   .loss_id = "l1",
                   .affected_asset = "asset",
                   .loss_category = "fraud",
                   .recognized_by = "risk"},
         R"({"affected_asset":"asset","at_ms":15,"kind":"loss_event","loss_category":"fraud",)"
         R"("loss_id":"l1","recognized_by":"risk","signature":"","triggering_decision_ids":[]})"},
        {"consequence with some optionals",
         Consequence{.at_ms = 16,
                     .consequence_id = "k1",
                     .consequence_type = "fine",
                     .consequence_severity = "high",
                     .amount = "9",
                     .origin_enterprise_id = "e1",
                     .recognized_by = "reg"},
         R"({"amount":"9","at_ms":16,"consequence_id":"k1","consequence_severity":"high","consequence_type":"fine",)"
         R"("kind":"consequence","origin_enterprise_id":"e1","recognized_by":"reg","signature":"","triggering_decision_ids":[]})"},
        {"consequence with the other optionals",
         Consequence{.at_ms = 16,
                     .consequence_id = "k1",
                     .consequence_type = "fine",
                     .consequence_severity = "high",
                     .triggering_decision_ids = {"d1"},
                     .affected_asset = "asset",
                     .description = "desc",
                     .recognized_by = "reg"},
         R"({"affected_asset":"asset","at_ms":16,"consequence_id":"k1","consequence_severity":"high","consequence_type":"fine",)"
         R"("description":"desc","kind":"consequence","recognized_by":"reg","signature":"","triggering_decision_ids":["d1"]})"},
        {"enterprise acquisition",
         EnterpriseAcquisition{.at_ms = 17,
                               .acquisition_id = "a1",
                               .acquirer_tenant_id = "t1",
                               .acquired_tenant_id = "t2",
                               .acquirer_root_principal = "r1",
                               .acquired_root_principal = "r2",
                               .inheritance_policy = "merge",
                               .recognized_by = "board"},
         R"({"acquired_root_principal":"r2","acquired_tenant_id":"t2","acquirer_root_principal":"r1",)"
         R"("acquirer_tenant_id":"t1","acquisition_id":"a1","at_ms":17,"inheritance_policy":"merge",)"
         R"("kind":"enterprise_acquisition","recognized_by":"board","signature":""})"},
        {"model influence without probes",
         ModelInfluenceRecord{.at_ms = 18,
                              .influence_id = "i1",
                              .decision_id = "d1",
                              .model_id = "m",
                              .model_version = 3,
                              .attribution_frame = "shap",
                              .prediction_score = 1.0,
                              .decision_threshold = 0.5,
                              .recognized_by = "ml"},
         R"({"at_ms":18,"attribution_frame":"shap","decision_id":"d1","decision_threshold":0.5,)"
         R"("feature_attribution":[],"influence_id":"i1","kind":"model_influence_record","model_id":"m",)"
         R"("model_version":3,"prediction_score":1.0,"recognized_by":"ml","signature":""})"},
        {"model influence with attribution and probes",
         ModelInfluenceRecord{.at_ms = 18,
                              .influence_id = "i1",
                              .decision_id = "d1",
                              .model_id = "m",
                              .model_version = 3,
                              .attribution_frame = "shap",
                              .feature_attribution = {{"age", "42", 2.0}},
                              .prediction_score = 0.25,
                              .decision_threshold = 1e-7,
                              .counterfactual_probes = {{"age", "30", 0.5, false}},
                              .recognized_by = "ml"},
         R"({"at_ms":18,"attribution_frame":"shap",)"
         R"("counterfactual_probes":[{"alternative_value":"30","feature_name":"age","resulting_score":0.5,"would_have_changed_outcome":false}],)"
         R"("decision_id":"d1","decision_threshold":1e-7,)"
         R"("feature_attribution":[{"feature_name":"age","value":"42","weight":2.0}],"influence_id":"i1",)"
         R"("kind":"model_influence_record","model_id":"m","model_version":3,"prediction_score":0.25,)"
         R"("recognized_by":"ml","signature":""})"},
        {"enterprise dissolution",
         EnterpriseDissolution{.at_ms = 19,
                               .dissolution_id = "x1",
                               .dissolved_tenant_id = "t1",
                               .dissolved_root_principal = "r1",
                               .dissolution_reason = "wound up",
                               .successor_in_interest = "t9"},
         R"({"at_ms":19,"dissolution_id":"x1","dissolution_reason":"wound up","dissolved_root_principal":"r1",)"
         R"("dissolved_tenant_id":"t1","kind":"enterprise_dissolution","signature":"","successor_in_interest":"t9"})"},
        {"enterprise dissolution without successor",
         EnterpriseDissolution{.at_ms = 19,
                               .dissolution_id = "x1",
                               .dissolved_tenant_id = "t1",
                               .dissolved_root_principal = "r1",
                               .dissolution_reason = "wound up"},
         R"({"at_ms":19,"dissolution_id":"x1","dissolution_reason":"wound up","dissolved_root_principal":"r1",)"
         R"("dissolved_tenant_id":"t1","kind":"enterprise_dissolution","signature":""})"},
        {"claim event with insurer",
         ClaimEvent{.at_ms = 20,
                    .claim_id = "c1",
                    .loss_event_id = "l1",
                    .claim_status = "open",
                    .insurer = "ins",
                    .insured = "acme",
                    .filed_by = "legal"},
         R"({"at_ms":20,"claim_id":"c1","claim_status":"open","filed_by":"legal","insured":"acme","insurer":"ins",)"
         R"("kind":"claim_event","loss_event_id":"l1","signature":""})"},
        {"claim event with amount",
         ClaimEvent{.at_ms = 20,
                    .claim_id = "c1",
                    .loss_event_id = "l1",
                    .claim_amount = "7",
                    .claim_status = "open",
                    .insured = "acme",
                    .filed_by = "legal"},
         R"({"at_ms":20,"claim_amount":"7","claim_id":"c1","claim_status":"open","filed_by":"legal","insured":"acme",)"
         R"("kind":"claim_event","loss_event_id":"l1","signature":""})"},
        {"decision without parents, chain or inputs hash",
         Decision{.at_ms = 21,
                  .decision_id = "d1",
                  .actor_principal = "p1",
                  .capability = "cap",
                  .subject = "sub",
                  .model_version_ref = {"m", 1},
                  .policy_version_ref = {"pol", 2},
                  .outcome = "allow"},
         R"({"actor_principal":"p1","at_ms":21,"capability":"cap","decision_id":"d1","kind":"decision",)"
         R"("model_version_ref":["m",1],"outcome":"allow","parent_decision_ids":[],"policy_version_ref":["pol",2],)"
         R"("signature":"","subject":"sub"})"},
        {"decision with parents, chain and inputs hash",
         Decision{.at_ms = 21,
                  .decision_id = "d1",
                  .actor_principal = "p1",
                  .capability = "cap",
                  .subject = "sub",
                  .model_version_ref = {"m", 1},
                  .policy_version_ref = {"pol", 2},
                  .outcome = "allow",
                  .parent_decision_ids = {"d0", "c9"},
                  .responsibility_chain = chain,
                  .inputs_hash = "ih"},
         R"({"actor_principal":"p1","at_ms":21,"capability":"cap","decision_id":"d1","inputs_hash":"ih","kind":"decision",)"
         R"("model_version_ref":["m",1],"outcome":"allow","parent_decision_ids":["d0","c9"],"policy_version_ref":["pol",2],)"
         R"("responsibility_chain":{"actor":"p1","responsibility_timestamp_ms":4},"signature":"","subject":"sub"})"},
    };
    // Each row stands alone, so rows can be added or moved freely.
    for (const KindCase& c : cases) {
        // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run names every
        // row that fails. The left side is a std::string, so the characters are compared and not
        // the pointers.
        EXPECT_EQ(signing_text(c.event), c.text) << c.name;
    }
}

// The message has to be the same before an event is signed and after its signature is filled in.
// Otherwise whoever checks the signed event would hash a different text from the one that was
// signed.
TEST(CanonicalSigningMessage, SignatureTextNeverMatters) {
    // The two events differ in the signature alone, so a difference between the messages can come
    // from nowhere else. The remaining fields keep their defaults, which are the same in both.
    const AuthEvent unsigned_event = Grant{.at_ms = 1, .authority_id = "g1", .signature = ""};
    // A long value, so that a signature written out in full, cut short or reduced to its length
    // would change the text.
    const AuthEvent signed_event = Grant{.at_ms = 1, .authority_id = "g1", .signature = std::string(148, 'f')};
    EXPECT_EQ(canonical_signing_message(unsigned_event), canonical_signing_message(signed_event));
}

// The counterpart of the test above: apart from the signature, a change to the event has to reach
// the message. Both comparisons start from the same event and change one thing.
TEST(CanonicalSigningMessage, ListOrderAndContentMatter) {
    const AuthEvent forward = Grant{.at_ms = 1, .authority_id = "g1", .scope = {"a", "b"}};
    // Holds the same two entries in the other order. The texts contain ["a","b"] and ["b","a"], so
    // sorting the list or treating it as a set would make the messages equal and fail the check.
    // Code that stores or passes on an event must therefore keep its lists in order.
    const AuthEvent backward = Grant{.at_ms = 1, .authority_id = "g1", .scope = {"b", "a"}};
    EXPECT_NE(canonical_signing_message(forward), canonical_signing_message(backward));
    // Goes back to the first order of scope and moves only the time, from 1 to 2, so this result
    // does not depend on the list.
    const AuthEvent later = Grant{.at_ms = 2, .authority_id = "g1", .scope = {"a", "b"}};
    EXPECT_NE(canonical_signing_message(forward), canonical_signing_message(later));
}

// Characters outside ASCII must go into the text as they are, not as JSON escapes. Both forms are
// valid JSON for the same string, but their bytes differ and so would their digests.
TEST(CanonicalSigningMessage, NonAsciiTextIsHashedAsItsBytes) {
    // In UTF-8 the arrow U+2192 takes the three bytes E2 86 92 and the dash U+2014 takes E2 80 94,
    // so this agent_id is five bytes long. No signature is set here, yet the text below still has
    // the key with an empty string.
    const AuthEvent event = AgentRetire{.at_ms = 5, .agent_id = "a\u2192b", .retired_by = "p\u2014"};
    const std::string text =
        "{\"agent_id\":\"a\u2192b\",\"at_ms\":5,\"kind\":\"agent_retire\",\"retired_by\":\"p\u2014\",\"signature\":\"\"}";
    EXPECT_EQ(signing_text(event), text);
    // Repeats the check on the digest, so the bytes outside ASCII must also reach the hash
    // unchanged.
    EXPECT_EQ(canonical_signing_message(event), sha3_256(text));
}

}  // namespace
}  // namespace vyr
