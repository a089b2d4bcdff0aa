/*
 * Checks that records written straight to text equal the canonical text of the JSON value built
 * from the same record. Both paths call write_record: with a RecordText it appends members in call
 * order, with a RecordValue it builds a value that canonical_json prints. A member handed over out
 * of key order therefore makes the two texts differ. The later tests write a replay event on the
 * text path and compare it with the record it stands for on the value path, which also checks how
 * event fields map to record members.
 */
#include "brevane/snapshot_records.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "brevane/canonical_json.hpp"
#include "brevane/record_writers.hpp"

namespace vyr {
namespace {

// A record's canonical text as the replay writes it: members in the order
// the writer hands them over, nothing sorted.
template <class Source>
std::string written_text(const Source& source) {
    // The source may be a record or an event; overload resolution on write_record picks the
    // matching writer.
    TextBuffer text;
    append_record_text(text, [&source](RecordText& record) { write_record(record, source); });
    return std::string(text.view());
}

// The defining form: the canonical text of the record's JSON object value.
template <class Record>
std::string value_text(const Record& record) {
    // The same write_record as on the text path, but with a receiver that builds a value, so key
    // order comes from canonical_json and not from the order of the calls.
    RecordValue value;
    write_record(value, record);
    return canonical_json(value.built);
}

// The record type is given explicitly at each call, because a nested braced list gives the
// compiler nothing to deduce it from. The name only labels a failure.
template <class Record>
void expect_written_as_valued(const std::vector<Record>& records, const char* name) {
    for (const Record& record : records) EXPECT_EQ(written_text(record), value_text(record)) << name;
}

// A chain with each field present: the actor needs an escape, the supervisor is present but empty,
// and the time is the largest 64-bit value, which a detour through a double would round.
const ResponsibilityChain kFullChain{.actor = "a\"",
                                     .supervisor = "",
                                     .policy_owner = "po",
                                     .model_owner = "mo",
                                     .approving_authority = "ap",
                                     .asset_owner = "as",
                                     .delegated_from = "df",
                                     .responsibility_timestamp_ms = 18446744073709551615ull};

// Every record kind, with its optional members present and absent, texts
// that need escapes, integers at their limits and floats that are not finite:
// the writer's order is the keys' byte order exactly when the two texts agree.
TEST(RecordWriters, WriteEveryRecordAsTheCanonicalTextOfItsValue) {
    // The first principal holds a newline and the second capability an arrow outside ASCII; the
    // second record has an empty grant id and an empty list.
    expect_written_as_valued<PrincipalAuthority>({{"p\n", "g1", {"read", "\u2192"}}, {"p2", "", {}}}, "principal");
    expect_written_as_valued<ActiveGrant>({{"g1", "root", "p1", 18446744073709551615ull}, {"", "", "", 0}},
                                          "active grant");
    // In C++ this is g, a backslash and the digit 0, not a NUL byte, so the backslash is what
    // needs the escape.
    expect_written_as_valued<ActiveRevocation>({{"g\\0", 3}}, "revocation");
    // 4294967295 is the largest 32-bit version number and would show as -1 if it were ever written
    // as signed.
    expect_written_as_valued<PolicyVersion>({{"pol", 4294967295u, "h", 9, "admin"}}, "policy version");
    // The control byte 0x01 ends the text, so the escape has to work on the last byte too.
    expect_written_as_valued<ModelVersion>({{"m", 0, "w", "tf", 3, "ops\x01"}}, "model version");
    // The first decision leaves out its trailing members, the second fills them all, and the third
    // has a chain that is present but names nobody. A missing chain and an empty one are different
    // inputs, and both paths must treat each of them alike.
    expect_written_as_valued<DecisionRecord>(
        {{"d1", "p1", "cap", "sub", {"m", 1}, {"pol", 2}, "allow", 5},
         {"d2", "p\t1", "cap", "sub", {"m\"", 4294967295u}, {"", 0}, "deny", 6, {"d1", ""}, kFullChain, "ih"},
         {"d3", "p1", "cap", "sub", {"m", 1}, {"pol", 2}, "allow", 5, {}, ResponsibilityChain{}, std::nullopt}},
        "decision");
    // The first suspension lacks both optional texts. The second has "why" and an empty text,
    // which counts as present and must not be taken for a missing one.
    expect_written_as_valued<ActiveSuspension>(
        {{"g1", 8, "sec", std::nullopt, std::nullopt}, {"g1", 8, "sec", "why", ""}}, "suspension");
    expect_written_as_valued<ExpiredAuthority>({{"g1", 9, "clock", std::nullopt}, {"g1", 9, "clock", "ttl"}}, "expiry");
    // Covers the delegator as absent, as a name and as an empty text.
    expect_written_as_valued<ResponsibilityEntry>(
        {{"d1", "p1", "EXECUTION", 5, std::nullopt}, {"d1", "p2", "OVERSIGHT", 5, "p3"}, {"", "", "", 0, ""}},
        "responsibility entry");
    // The amount is a text, so 100.50 keeps its last zero. The decision ids d2, d1 are out of
    // order on purpose of the check: lists keep their order, and only object keys are sorted.
    expect_written_as_valued<LossEventRecord>(
        {{"l1", "asset", std::nullopt, "fraud", {}, 10, "risk"}, {"l2", "a", "100.50", "f", {"d2", "d1"}, 11, "r"}},
        "loss event");
    // One claim lacks both optional members and the other has them, so the members around them are
    // checked with and without these neighbours.
    expect_written_as_valued<ClaimEventRecord>({{"c1", "l1", std::nullopt, "open", std::nullopt, "acme", 12, "legal"},
                                                {"c2", "l1", "5", "paid", "ins", "acme", 13, "legal"}},
                                               "claim event");
    // The detail text is absent, empty and filled in turn, and the third entry also carries an
    // arrow outside ASCII in its id.
    expect_written_as_valued<LossLineageEntry>(
        {{"l1", "CLAIM", "c1", std::nullopt}, {"l1", "MODEL", "m:1", ""}, {"l1", "AUTHORITY", "r \u2192 a", "a"}},
        "lineage entry");
    // The first consequence has none of its optional members and a filled id list; the second has
    // them all and an empty list.
    expect_written_as_valued<ConsequenceRecord>(
        {{"k1", "fine", "high", {"d1"}, std::nullopt, std::nullopt, std::nullopt, 14, "reg", std::nullopt},
         {"k2", "fine", "low", {}, "asset", "9", "desc", 15, "reg", "e1"}},
        "consequence");
    expect_written_as_valued<AcquisitionRecord>({{"a1", "t1", "t2", "r1", "r2", "merge", 16, "board"}}, "acquisition");
    // The numbers sit at the edges of float printing: negative zero, 1e16, 0.1, which has no exact
    // binary form, and 5e-324, the smallest positive double. Infinity has no JSON number and is
    // written as null. The first record leaves both nested lists empty, the second fills them with
    // objects whose own keys must come in order as well.
    expect_written_as_valued<ModelInfluence>({{"i1", "d1", "m", 3, "shap", {}, 1.0, 0.5, {}, 17, "ml"},
                                              {"i2",
                                               "d1",
                                               "m",
                                               4294967295u,
                                               "shap",
                                               {{"age", "42", -0.0}},
                                               1e16,
                                               std::numeric_limits<double>::infinity(),
                                               {{"age", "30", 0.1, true}, {"x", "", 5e-324, false}},
                                               17,
                                               "ml"}},
                                             "model influence");
    // The two records differ in their reason and in the optional text before the time, absent in
    // one and t9 in the other.
    expect_written_as_valued<DissolutionRecord>(
        {{"x1", "t1", "r1", "wound up", std::nullopt, 18}, {"x1", "t1", "r1", "merged", "t9", 18}}, "dissolution");
    // The node holds a list of step objects, so key order is checked one level down. The first
    // step has no parent and one capability, the second has a parent and an empty list.
    expect_written_as_valued<DelegationNode>(
        {{"ag2", {{0, "ag1", std::nullopt, "none", {"read"}, 2, 20}, {1, "ag2", "ag1", "human", {}, 1, 21}}}},
        "delegation node");
    // A default envelope is compared beside one with its signing message set, the state in which a
    // finished snapshot holds it.
    SignatureEnvelope envelope;
    envelope.signing_message = "m";
    expect_written_as_valued<SignatureEnvelope>({SignatureEnvelope{}, envelope}, "envelope");
}

// write_responsibility_chain stores the chain as a member of the object it is given, so the
// chain's own value is taken back out before printing. The three chains are full, empty, and one
// with a single field that is present but holds an empty text.
TEST(RecordWriters, WriteTheChainAsItsOwnWriterDoes) {
    for (const ResponsibilityChain& chain :
         {kFullChain, ResponsibilityChain{}, ResponsibilityChain{.model_owner = ""}}) {
        JsonObject object;
        write_responsibility_chain(object, chain);
        EXPECT_EQ(written_text(chain), canonical_json(object.at("responsibility_chain")));
    }
}

// The events the replay writes from, against the records the rules make of
// them: every field but the signature, the versions' and lifecycle times
// under their record names.
TEST(RecordWriters, WriteAnEventAsTheRecordItMakes) {
    // The event's new_version becomes the record's version and its at_ms becomes amended_at_ms.
    // The previous version, the AST hash and the signature have no place in the record, so any of
    // them in the text would break the match.
    EXPECT_EQ(written_text(PolicyAmend{.at_ms = 7,
                                       .policy_id = "never-registered",
                                       .prev_version = 1,
                                       .new_version = 2,
                                       .content_hash = "h",
                                       .amended_by = "alice",
                                       .policy_ast_hash = "ast",
                                       .signature = "sig"}),
              value_text(PolicyVersion{.policy_id = "never-registered",
                                       .version = 2,
                                       .content_hash = "h",
                                       .amended_at_ms = 7,
                                       .amended_by = "alice"}));
    // The event's at_ms must appear as registered_at_ms, at the place where that key sorts and not
    // where at_ms would.
    EXPECT_EQ(written_text(ModelRegister{.at_ms = 8,
                                         .model_id = "m",
                                         .version = 3,
                                         .weight_hash = "w",
                                         .training_fingerprint = "t",
                                         .registered_by = "bob",
                                         .signature = "sig"}),
              value_text(ModelVersion{.model_id = "m",
                                      .version = 3,
                                      .weight_hash = "w",
                                      .training_fingerprint = "t",
                                      .registered_at_ms = 8,
                                      .registered_by = "bob"}));
    // The time must come out as suspended_at_ms. The optional text that neither side sets must be
    // missing from both.
    EXPECT_EQ(written_text(AuthoritySuspend{
                  .at_ms = 3, .authority_id = "g1", .suspended_by = "second", .reason_category = "fraud"}),
              value_text(ActiveSuspension{
                  .authority_id = "g1", .suspended_at_ms = 3, .suspended_by = "second", .reason_category = "fraud"}));
    // As with the suspension, the time is renamed, here to expired_at_ms, and the signature is
    // dropped.
    EXPECT_EQ(written_text(AuthorityExpire{.at_ms = 2, .authority_id = "g1", .expired_by = "b", .signature = "s"}),
              value_text(ExpiredAuthority{.authority_id = "g1", .expired_at_ms = 2, .expired_by = "b"}));
    // The chain's time is 4 and the decision's is 10, so mixing up the two would show in the text.
    const ResponsibilityChain chain{.actor = "alice", .delegated_from = "carol", .responsibility_timestamp_ms = 4};
    // The parent ids d0, d-1 are not in byte order, since '-' is below '0', and must stay as
    // listed. The chain is written as a nested object, and only the signature is left out.
    EXPECT_EQ(written_text(Decision{.at_ms = 10,
                                    .decision_id = "d1",
                                    .actor_principal = "alice",
                                    .capability = "pay",
                                    .subject = "inv",
                                    .model_version_ref = {"m", 3},
                                    .policy_version_ref = {"p", 2},
                                    .outcome = "approved",
                                    .parent_decision_ids = {"d0", "d-1"},
                                    .responsibility_chain = chain,
                                    .inputs_hash = "ih",
                                    .signature = "sig"}),
              value_text(DecisionRecord{.decision_id = "d1",
                                        .actor_principal = "alice",
                                        .capability = "pay",
                                        .subject = "inv",
                                        .model_version_ref = {"m", 3},
                                        .policy_version_ref = {"p", 2},
                                        .outcome = "approved",
                                        .at_ms = 10,
                                        .parent_decision_ids = {"d0", "d-1"},
                                        .responsibility_chain = chain,
                                        .inputs_hash = "ih"}));
    // The same decision id is listed twice and must be written twice, because the writer neither
    // sorts nor removes duplicates.
    EXPECT_EQ(written_text(LossEvent{.at_ms = 11,
                                     .loss_id = "l1",
                                     .affected_asset = "a1",
                                     .loss_amount = "10.00",
                                     .loss_category = "fraud",
                                     .triggering_decision_ids = {"d1", "d1"},
                                     .recognized_by = "r",
                                     .signature = "sig"}),
              value_text(LossEventRecord{.loss_id = "l1",
                                         .affected_asset = "a1",
                                         .loss_amount = "10.00",
                                         .loss_category = "fraud",
                                         .triggering_decision_ids = {"d1", "d1"},
                                         .at_ms = 11,
                                         .recognized_by = "r"}));
    // The insurer is set while the optional member after loss_event_id is not, so one optional is
    // written and the other left out within the same record.
    EXPECT_EQ(written_text(ClaimEvent{.at_ms = 12,
                                      .claim_id = "c1",
                                      .loss_event_id = "l1",
                                      .claim_status = "open",
                                      .insurer = "ins",
                                      .insured = "org",
                                      .filed_by = "f",
                                      .signature = "sig"}),
              value_text(ClaimEventRecord{.claim_id = "c1",
                                          .loss_event_id = "l1",
                                          .claim_status = "open",
                                          .insurer = "ins",
                                          .insured = "org",
                                          .at_ms = 12,
                                          .filed_by = "f"}));
    // Two of the optional members are set and two are not. The origin enterprise stands last in
    // the record but not in the event, which has no effect on the text since the writer goes by
    // key.
    EXPECT_EQ(written_text(Consequence{.at_ms = 13,
                                       .consequence_id = "q1",
                                       .consequence_type = "t",
                                       .consequence_severity = "high",
                                       .triggering_decision_ids = {"d1"},
                                       .description = "desc",
                                       .origin_enterprise_id = "e",
                                       .recognized_by = "r",
                                       .signature = "sig"}),
              value_text(ConsequenceRecord{.consequence_id = "q1",
                                           .consequence_type = "t",
                                           .consequence_severity = "high",
                                           .triggering_decision_ids = {"d1"},
                                           .description = "desc",
                                           .at_ms = 13,
                                           .recognized_by = "r",
                                           .origin_enterprise_id = "e"}));
    // The seven texts that are kept all differ, so swapping acquirer and acquired, or a tenant and
    // a root principal, cannot go unnoticed.
    EXPECT_EQ(written_text(EnterpriseAcquisition{.at_ms = 14,
                                                 .acquisition_id = "a1",
                                                 .acquirer_tenant_id = "t1",
                                                 .acquired_tenant_id = "t2",
                                                 .acquirer_root_principal = "r1",
                                                 .acquired_root_principal = "r2",
                                                 .inheritance_policy = "merge",
                                                 .recognized_by = "x",
                                                 .signature = "sig"}),
              value_text(AcquisitionRecord{.acquisition_id = "a1",
                                           .acquirer_tenant_id = "t1",
                                           .acquired_tenant_id = "t2",
                                           .acquirer_root_principal = "r1",
                                           .acquired_root_principal = "r2",
                                           .inheritance_policy = "merge",
                                           .at_ms = 14,
                                           .recognized_by = "x"}));
    // The attribution and probe lists pass from event to record unchanged. The score 0.75 and the
    // threshold 0.5 differ, so an exchange of the two would show.
    EXPECT_EQ(written_text(ModelInfluenceRecord{.at_ms = 15,
                                                .influence_id = "i1",
                                                .decision_id = "d1",
                                                .model_id = "m",
                                                .model_version = 3,
                                                .attribution_frame = "shap",
                                                .feature_attribution = {{"f", "v", 0.25}},
                                                .prediction_score = 0.75,
                                                .decision_threshold = 0.5,
                                                .counterfactual_probes = {{"f", "w", 0.1, true}},
                                                .recognized_by = "y",
                                                .signature = "sig"}),
              value_text(ModelInfluence{.influence_id = "i1",
                                        .decision_id = "d1",
                                        .model_id = "m",
                                        .model_version = 3,
                                        .attribution_frame = "shap",
                                        .feature_attribution = {{"f", "v", 0.25}},
                                        .prediction_score = 0.75,
                                        .decision_threshold = 0.5,
                                        .counterfactual_probes = {{"f", "w", 0.1, true}},
                                        .at_ms = 15,
                                        .recognized_by = "y"}));
    // The optional text is unset on both sides and must be absent from the text, and at_ms keeps
    // its name here, unlike in the versions and lifecycle records.
    EXPECT_EQ(written_text(EnterpriseDissolution{.at_ms = 2,
                                                 .dissolution_id = "second",
                                                 .dissolved_tenant_id = "t",
                                                 .dissolved_root_principal = "r",
                                                 .dissolution_reason = "why",
                                                 .signature = "sig"}),
              value_text(DissolutionRecord{.dissolution_id = "second",
                                           .dissolved_tenant_id = "t",
                                           .dissolved_root_principal = "r",
                                           .dissolution_reason = "why",
                                           .at_ms = 2}));
}

}  // namespace
}  // namespace vyr
