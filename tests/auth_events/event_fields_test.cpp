/*
 * Reads authorization events of each kind in the table below from JSON and compares the resulting
 * variant, or the error message, with an expected one. An event has an object form, matched by
 * key, and an array form, matched by position with the kind's tag in front. The helpers
 * from_object and from_array take texts without a tag: the first passes the kind straight to
 * read_event_entries, the second puts the tag in and goes through read_auth_event. Kinds are
 * numbers that serve both as index into kEventKindTags and as index of the variant's alternative,
 * so the two orders must agree.
 */
#include "auth_events/event_fields.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "auth_events/event_reader.hpp"
#include "auth_events/reading_helpers.hpp"
#include "auth_events/record_reading.hpp"

namespace vyr {
namespace {

// The event of kind `kind` from an object of its entries without a tag (any
// "kind" key in it is one it does not know).
Result<AuthEvent> from_object(std::size_t kind, std::string_view text) {
    JsonReader reader{.input = text};
    // A status that holds something is an error, so false means the container was opened. This
    // step has to come first, because read_event_entries is then called on a reader that already
    // stands inside the object.
    EXPECT_FALSE(open_container(reader)) << text;
    AuthEvent event;
    // The kind comes from the caller rather than the text, which lets a test check the fields of
    // one kind without tag handling in between. An error is handed back unchanged, so callers can
    // compare its message.
    if (Status error = read_event_entries(reader, kind, true, skip_entry, event)) {
        return std::move(*error);
    }
    // After a good read the reader must stand exactly at the end, so the closing brace was
    // consumed and nothing is left over. A failed read has returned above, since it may stop in
    // the middle of the text.
    EXPECT_EQ(reader.pos, text.size()) << text;
    return event;
}

// The event of kind `kind` from an array of its fields, the tag put before them.
Result<AuthEvent> from_array(std::size_t kind, std::string_view text) {
    // Builds the tagged text piece by piece. For `[8,"a"]` the opening bracket and quoted tag are
    // written first, then a comma, then `8,"a"]`, which is the input without its own first
    // bracket.
    std::string tagged = std::string("[\"").append(kEventKindTags[kind]).append("\"");
    // An empty array needs its own path, because joining with a comma would leave `["tag",]`,
    // which is not valid JSON. The comparison is with the exact text `[]`, so a test must write an
    // empty array without spaces.
    if (text != "[]") tagged.append(",").append(text.substr(1));
    if (text == "[]") tagged.append("]");
    JsonReader reader{.input = tagged};
    Result<AuthEvent> event = read_auth_event(reader);
    // The position is checked on success alone; an error can leave the reader anywhere before the
    // end, and the error cases look at the message instead.
    if (event.ok()) {
        EXPECT_EQ(reader.pos, tagged.size()) << tagged;
    }
    return event;
}

// One kind with the same event written both ways. The two texts must describe equal values,
// because one expected event serves for both.
struct KindCase {
    std::size_t kind;
    const char* object;  // every field, without the tag
    const char* array;   // every field in declaration order, without the tag
    // The alternative held here must be the one at index `kind`; the test asserts that before it
    // reads the texts.
    AuthEvent expected;
};

// One row for each kind from 0 to 20, in order, with every field of the event filled in. Some
// values test a rule in passing: the scope of kind 0 repeats `read`, so lists keep duplicates, and
// kind 9 goes from version 3 to 2, so reading does not compare versions. Kind 17 mixes the nested
// forms: its object text has attributions as objects and probes as arrays, its array text the
// reverse. Kinds 2 and 20 carry 4294967295 and 18446744073709551615, the largest u32 and u64. A
// new field needs a place in both texts and in the expected event.
const KindCase kEveryKind[] = {
    {0,
     R"({"at_ms":1,"authority_id":"g1","granted_by":"root","granted_to":"agent",
         "scope":["read","read"],"effective_expiry_at_ms":2,"policy_basis":"pb",
         "signature":"sig"})",
     R"([1,"g1","root","agent",["read","read"],2,"pb","sig"])",
     Grant{.at_ms = 1,
           .authority_id = "g1",
           .granted_by = "root",
           .granted_to = "agent",
           .scope = {"read", "read"},
           .effective_expiry_at_ms = 2,
           .policy_basis = "pb",
           .signature = "sig"}},
    {1,
     R"({"at_ms":3,"authority_id":"g1","revoked_by":"root","reason":"r","reason_category":"rc",
         "signature":"sig"})",
     R"([3,"g1","root","r","rc","sig"])",
     Revoke{.at_ms = 3,
            .authority_id = "g1",
            .revoked_by = "root",
            .reason = "r",
            .reason_category = "rc",
            .signature = "sig"}},
    {2,
     R"({"at_ms":4,"authority_id":"g1","delegated_by_agent_id":"a1","delegated_to_agent_id":"a2",
         "inherited_scope":["read"],"reduced_scope":[],"supervision_mode":"none",
         "max_delegation_depth":4294967295,"signature":"sig"})",
     R"([4,"g1","a1","a2",["read"],[],"none",4294967295,"sig"])",
     Delegate{.at_ms = 4,
              .authority_id = "g1",
              .delegated_by_agent_id = "a1",
              .delegated_to_agent_id = "a2",
              .inherited_scope = {"read"},
              .reduced_scope = {},
              .supervision_mode = "none",
              .max_delegation_depth = 4294967295u,
              .signature = "sig"}},
    {3,
     R"({"at_ms":5,"policy_id":"p1","registered_by":"root","policy_ast_hash":"h",
         "signature":"sig"})",
     R"([5,"p1","root","h","sig"])",
     PolicyRegister{
         .at_ms = 5, .policy_id = "p1", .registered_by = "root", .policy_ast_hash = "h", .signature = "sig"}},
    {4, R"({"at_ms":6,"policy_id":"p1","deprecated_by":"root","signature":"sig"})", R"([6,"p1","root","sig"])",
     PolicyDeprecate{.at_ms = 6, .policy_id = "p1", .deprecated_by = "root", .signature = "sig"}},
    {5,
     R"({"at_ms":7,"agent_id":"a1","owner_principal":"root","model_identifier":"m1",
         "signature":"sig"})",
     R"([7,"a1","root","m1","sig"])",
     AgentCreate{
         .at_ms = 7, .agent_id = "a1", .owner_principal = "root", .model_identifier = "m1", .signature = "sig"}},
    {6, R"({"at_ms":8,"agent_id":"a1","retired_by":"root","signature":"sig"})", R"([8,"a1","root","sig"])",
     AgentRetire{.at_ms = 8, .agent_id = "a1", .retired_by = "root", .signature = "sig"}},
    {7,
     R"({"at_ms":9,"challenge_id":"c1","authority_id":"g1","challenged_by":"x","reason":"why",
         "signature":"sig"})",
     R"([9,"c1","g1","x","why","sig"])",
     Challenge{.at_ms = 9,
               .challenge_id = "c1",
               .authority_id = "g1",
               .challenged_by = "x",
               .reason = "why",
               .signature = "sig"}},
    {8,
     R"({"at_ms":10,"challenge_id":"c1","outcome":"upheld","resolver":"judge",
         "signature":"sig"})",
     R"([10,"c1","upheld","judge","sig"])",
     ChallengeResolved{
         .at_ms = 10, .challenge_id = "c1", .outcome = "upheld", .resolver = "judge", .signature = "sig"}},
    {9,
     R"({"at_ms":11,"policy_id":"p1","prev_version":3,"new_version":2,"content_hash":"ch",
         "amended_by":"root","policy_ast_hash":"h","signature":"sig"})",
     R"([11,"p1",3,2,"ch","root","h","sig"])",
     PolicyAmend{.at_ms = 11,
                 .policy_id = "p1",
                 .prev_version = 3,
                 .new_version = 2,
                 .content_hash = "ch",
                 .amended_by = "root",
                 .policy_ast_hash = "h",
                 .signature = "sig"}},
    {10,
     R"({"at_ms":12,"model_id":"m1","version":1,"weight_hash":"wh","training_fingerprint":"tf",
         "registered_by":"root","signature":"sig"})",
     R"([12,"m1",1,"wh","tf","root","sig"])",
     ModelRegister{.at_ms = 12,
                   .model_id = "m1",
                   .version = 1,
                   .weight_hash = "wh",
                   .training_fingerprint = "tf",
                   .registered_by = "root",
                   .signature = "sig"}},
    {11,
     R"({"at_ms":13,"authority_id":"g1","suspended_by":"root","reason":"r",
         "reason_category":"rc","signature":"sig"})",
     R"([13,"g1","root","r","rc","sig"])",
     AuthoritySuspend{.at_ms = 13,
                      .authority_id = "g1",
                      .suspended_by = "root",
                      .reason = "r",
                      .reason_category = "rc",
                      .signature = "sig"}},
    {12,
     R"({"at_ms":14,"authority_id":"g1","reinstated_by":"root","reason":"r",
         "signature":"sig"})",
     R"([14,"g1","root","r","sig"])",
     AuthorityReinstate{.at_ms = 14, .authority_id = "g1", .reinstated_by = "root", .reason = "r", .signature = "sig"}},
    {13,
     R"({"at_ms":15,"authority_id":"g1","expired_by":"clock","expiry_type":"ttl",
         "signature":"sig"})",
     R"([15,"g1","clock","ttl","sig"])",
     AuthorityExpire{
         .at_ms = 15, .authority_id = "g1", .expired_by = "clock", .expiry_type = "ttl", .signature = "sig"}},
    {14,
     R"({"at_ms":16,"loss_id":"l1","affected_asset":"asset","loss_amount":"100.50",
         "loss_category":"fraud","triggering_decision_ids":["d1","d2"],"recognized_by":"cfo",
         "signature":"sig"})",
     R"([16,"l1","asset","100.50","fraud",["d1","d2"],"cfo","sig"])",
     LossEvent{.at_ms = 16,
               .loss_id = "l1",
               .affected_asset = "asset",
               .loss_amount = "100.50",
               .loss_category = "fraud",
               .triggering_decision_ids = {"d1", "d2"},
               .recognized_by = "cfo",
               .signature = "sig"}},
    {15,
     R"({"at_ms":17,"consequence_id":"q1","consequence_type":"fine",
         "consequence_severity":"high","triggering_decision_ids":["d1"],
         "affected_asset":"asset","amount":"5","description":"desc",
         "origin_enterprise_id":"e1","recognized_by":"cfo","signature":"sig"})",
     R"([17,"q1","fine","high",["d1"],"asset","5","desc","e1","cfo","sig"])",
     Consequence{.at_ms = 17,
                 .consequence_id = "q1",
                 .consequence_type = "fine",
                 .consequence_severity = "high",
                 .triggering_decision_ids = {"d1"},
                 .affected_asset = "asset",
                 .amount = "5",
                 .description = "desc",
                 .origin_enterprise_id = "e1",
                 .recognized_by = "cfo",
                 .signature = "sig"}},
    {16,
     R"({"at_ms":18,"acquisition_id":"aq1","acquirer_tenant_id":"t1","acquired_tenant_id":"t2",
         "acquirer_root_principal":"r1","acquired_root_principal":"r2",
         "inheritance_policy":"merge","recognized_by":"board","signature":"sig"})",
     R"([18,"aq1","t1","t2","r1","r2","merge","board","sig"])",
     EnterpriseAcquisition{.at_ms = 18,
                           .acquisition_id = "aq1",
                           .acquirer_tenant_id = "t1",
                           .acquired_tenant_id = "t2",
                           .acquirer_root_principal = "r1",
                           .acquired_root_principal = "r2",
                           .inheritance_policy = "merge",
                           .recognized_by = "board",
                           .signature = "sig"}},
    {17,
     R"({"at_ms":19,"influence_id":"i1","decision_id":"d1","model_id":"m1","model_version":2,
         "attribution_frame":"shap",
         "feature_attribution":[{"feature_name":"age","value":"42","weight":0.5}],
         "prediction_score":0.75,"decision_threshold":1,
         "counterfactual_probes":[["age","30",0.25,true]],"recognized_by":"ml",
         "signature":"sig"})",
     R"([19,"i1","d1","m1",2,"shap",[["age","42",0.5]],0.75,1,
         [{"feature_name":"age","alternative_value":"30","resulting_score":0.25,
           "would_have_changed_outcome":true}],"ml","sig"])",
     ModelInfluenceRecord{.at_ms = 19,
                          .influence_id = "i1",
                          .decision_id = "d1",
                          .model_id = "m1",
                          .model_version = 2,
                          .attribution_frame = "shap",
                          .feature_attribution = {{"age", "42", 0.5}},
                          .prediction_score = 0.75,
                          .decision_threshold = 1.0,
                          .counterfactual_probes = {{"age", "30", 0.25, true}},
                          .recognized_by = "ml",
                          .signature = "sig"}},
    {18,
     R"({"at_ms":20,"dissolution_id":"x1","dissolved_tenant_id":"t2",
         "dissolved_root_principal":"r2","dissolution_reason":"merger",
         "successor_in_interest":"t1","signature":"sig"})",
     R"([20,"x1","t2","r2","merger","t1","sig"])",
     EnterpriseDissolution{.at_ms = 20,
                           .dissolution_id = "x1",
                           .dissolved_tenant_id = "t2",
                           .dissolved_root_principal = "r2",
                           .dissolution_reason = "merger",
                           .successor_in_interest = "t1",
                           .signature = "sig"}},
    {19,
     R"({"at_ms":21,"claim_id":"cl1","loss_event_id":"l1","claim_amount":"99",
         "claim_status":"open","insurer":"ins","insured":"t1","filed_by":"cfo",
         "signature":"sig"})",
     R"([21,"cl1","l1","99","open","ins","t1","cfo","sig"])",
     ClaimEvent{.at_ms = 21,
                .claim_id = "cl1",
                .loss_event_id = "l1",
                .claim_amount = "99",
                .claim_status = "open",
                .insurer = "ins",
                .insured = "t1",
                .filed_by = "cfo",
                .signature = "sig"}},
    {20,
     R"({"at_ms":18446744073709551615,"decision_id":"d1","actor_principal":"a1",
         "capability":"approve","subject":"loan","model_version_ref":["m1",2],
         "policy_version_ref":["p1",3],"outcome":"ok","parent_decision_ids":["d0"],
         "responsibility_chain":{"actor":"a1","responsibility_timestamp_ms":5},
         "inputs_hash":"ih","signature":"sig"})",
     R"([18446744073709551615,"d1","a1","approve","loan",["m1",2],["p1",3],"ok",["d0"],
         ["a1",null,null,null,null,null,null,5],"ih","sig"])",
     Decision{.at_ms = 18446744073709551615u,
              .decision_id = "d1",
              .actor_principal = "a1",
              .capability = "approve",
              .subject = "loan",
              .model_version_ref = {"m1", 2},
              .policy_version_ref = {"p1", 3},
              .outcome = "ok",
              .parent_decision_ids = {"d0"},
              .responsibility_chain = ResponsibilityChain{.actor = "a1", .responsibility_timestamp_ms = 5},
              .inputs_hash = "ih",
              .signature = "sig"}},
};

// Reads `text` whole as one event, tag included.
Result<AuthEvent> from_event_text(const std::string& text) {
    JsonReader reader{.input = text};
    return read_auth_event(reader);
}

TEST(ReadEventFields, EveryKindReadsFromAFullObjectAndAFullArray) {
    for (const KindCase& c : kEveryKind) {
        // Ties the row's number to the variant's order before anything is read. If an alternative
        // were inserted in the middle of AuthEvent without moving the rows, this would stop the
        // test here instead of giving a puzzling mismatch later.
        ASSERT_EQ(c.expected.index(), c.kind);
        const std::string tag = std::string("\"").append(kEventKindTags[c.kind]).append("\"");
        const std::string_view object = c.object;
        // Cuts off the closing brace and appends the tag as the last entry, so `{"at_ms":8}` would
        // become `{"at_ms":8,"kind":"tag"}`. With the tag last, the reader meets all the fields
        // before it learns which kind they belong to. The row's text must end in its brace and
        // have at least one entry, or the comma would be misplaced.
        const std::string object_with_tag =
            std::string(object.substr(0, object.size() - 1)).append(",\"kind\":").append(tag).append("}");
        // Adding 1 to the pointer skips the opening bracket of the row's array, so the tag can
        // become the first element. This needs an array with at least one field, which each row
        // has.
        const std::string array_with_tag = std::string("[").append(tag).append(",").append(c.array + 1);
        // Four ways to the same event: entries with the kind given by the caller, an array tagged
        // by the helper, and the two complete texts built above. All must equal one expected
        // value, so a field handled in one path but forgotten in another shows up.
        const Result<AuthEvent> reads[] = {from_object(c.kind, c.object), from_array(c.kind, c.array),
                                           from_event_text(object_with_tag), from_event_text(array_with_tag)};
        for (const Result<AuthEvent>& event : reads) {
            ASSERT_TRUE(event.ok()) << c.object << ": " << event.error().message;
            EXPECT_EQ(event.value(), c.expected) << c.object;
        }
    }
}

// Unlike KindCase, this holds a single text, and the test that owns the table decides whether it
// is an object or an array. The text has no tag in either case.
struct EventCase {
    std::size_t kind;
    const char* text;
    AuthEvent expected;
};

TEST(ReadEventFields, AbsentOrNullFieldsTakeTheirAbsentValue) {
    // The first row equals `Revoke{}` because its required texts are empty and its time is 0, so
    // the missing `reason` is what is really tested. The two defaulted lists are
    // `parent_decision_ids` of kind 20 and `counterfactual_probes` of kind 17; left out, they
    // become empty lists. The chain and the inputs hash may be left out or null, with the same
    // result. In the last row `AGENT_ID` holds a number and `x` appears twice: neither fails,
    // since type and duplicate checks apply to known keys, and its `kind` entry does not change
    // the kind the caller chose.
    const EventCase cases[] = {
        // Optional texts absent, or null, have no value; empty texts stay empty.
        {1, R"({"at_ms":0,"authority_id":"","revoked_by":"","signature":""})", Revoke{}},
        {1, R"({"at_ms":0,"authority_id":"","revoked_by":"","reason":null,"signature":""})", Revoke{}},
        {1, R"({"at_ms":0,"authority_id":"","revoked_by":"","reason":"","signature":""})", Revoke{.reason = ""}},
        {0,
         R"({"at_ms":1,"authority_id":"g","granted_by":"r","granted_to":"a","scope":[],
             "effective_expiry_at_ms":2,"signature":"s"})",
         Grant{.at_ms = 1,
               .authority_id = "g",
               .granted_by = "r",
               .granted_to = "a",
               .effective_expiry_at_ms = 2,
               .signature = "s"}},
        // Without the two defaulted lists, the chain and the inputs hash.
        {20,
         R"({"at_ms":1,"decision_id":"d","actor_principal":"a","capability":"c","subject":"s",
             "model_version_ref":["m",0],"policy_version_ref":["p",4294967295],"outcome":"o",
             "signature":"g"})",
         Decision{.at_ms = 1,
                  .decision_id = "d",
                  .actor_principal = "a",
                  .capability = "c",
                  .subject = "s",
                  .model_version_ref = {"m", 0},
                  .policy_version_ref = {"p", 4294967295u},
                  .outcome = "o",
                  .signature = "g"}},
        {20,
         R"({"at_ms":1,"decision_id":"d","actor_principal":"a","capability":"c","subject":"s",
             "model_version_ref":["m",0],"policy_version_ref":["p",0],"outcome":"o",
             "responsibility_chain":null,"inputs_hash":null,"signature":"g"})",
         Decision{.at_ms = 1,
                  .decision_id = "d",
                  .actor_principal = "a",
                  .capability = "c",
                  .subject = "s",
                  .model_version_ref = {"m", 0},
                  .policy_version_ref = {"p", 0},
                  .outcome = "o",
                  .signature = "g"}},
        {17,
         R"({"at_ms":1,"influence_id":"i","decision_id":"d","model_id":"m","model_version":1,
             "attribution_frame":"f","feature_attribution":[],"prediction_score":-0.5,
             "decision_threshold":0.5,"recognized_by":"r","signature":"s"})",
         ModelInfluenceRecord{.at_ms = 1,
                              .influence_id = "i",
                              .decision_id = "d",
                              .model_id = "m",
                              .model_version = 1,
                              .attribution_frame = "f",
                              .prediction_score = -0.5,
                              .decision_threshold = 0.5,
                              .recognized_by = "r",
                              .signature = "s"}},
        // Keys it does not know, in any letter case and repeated, are ignored.
        {6,
         R"({"x":{"y":[1,null]},"at_ms":8,"AGENT_ID":5,"agent_id":"a","x":1,"retired_by":"r",
             "kind":"grant","":0,"signature":"s"})",
         AgentRetire{.at_ms = 8, .agent_id = "a", .retired_by = "r", .signature = "s"}},
    };
    for (const EventCase& c : cases) {
        Result<AuthEvent> event = from_object(c.kind, c.text);
        // A failed read must end the test here, because the next line takes the value out of the
        // result.
        ASSERT_TRUE(event.ok()) << c.text << ": " << event.error().message;
        EXPECT_EQ(event.value(), c.expected) << c.text;
    }
}

TEST(ReadEventFields, ArrayFormMayGiveNullWhereTheObjectFormMayOmit) {
    // Position decides the field, so an optional one in the middle can't simply be dropped: in the
    // first row the two nulls hold the places of `reason` and `reason_category`, and without them
    // `"s"` would be read as the reason instead of the signature. The Decision row gives `[]` for
    // the parent decisions, not null, since that list has a default but does not accept null. Its
    // two nulls stand for the chain and the inputs hash.
    const EventCase cases[] = {
        {1, R"([3,"g","r",null,null,"s"])",
         Revoke{.at_ms = 3, .authority_id = "g", .revoked_by = "r", .signature = "s"}},
        {0, R"([1,"g","r","a",[],2,null,"s"])",
         Grant{.at_ms = 1,
               .authority_id = "g",
               .granted_by = "r",
               .granted_to = "a",
               .effective_expiry_at_ms = 2,
               .signature = "s"}},
        {20, R"([1,"d","a","c","s",["m",1],["p",2],"o",[],null,null,"g"])",
         Decision{.at_ms = 1,
                  .decision_id = "d",
                  .actor_principal = "a",
                  .capability = "c",
                  .subject = "s",
                  .model_version_ref = {"m", 1},
                  .policy_version_ref = {"p", 2},
                  .outcome = "o",
                  .signature = "g"}},
    };
    for (const EventCase& c : cases) {
        Result<AuthEvent> event = from_array(c.kind, c.text);
        ASSERT_TRUE(event.ok()) << c.text << ": " << event.error().message;
        EXPECT_EQ(event.value(), c.expected) << c.text;
    }
}

// The message is compared in full, so its wording, the quoting of values and the counts in it are
// part of what these tables fix.
struct ErrorCase {
    std::size_t kind;
    const char* text;
    const char* error;
};

TEST(ReadEventFields, ObjectFormErrorsComeInEntryOrderThenMissingInFieldOrder) {
    // Entries are checked as they are read, and missing fields are looked for after the last one.
    // Thus `at_ms` as a string wins over a later repeated `agent_id`, and with the entries swapped
    // the duplicate wins. Without any bad entry, the first absent required field in declaration
    // order is named: `{}` gives `at_ms`. Integer limits fail in two ways. 4294967296 is 2^32, a
    // readable integer too large for u32, so the value is invalid. 18446744073709551616 is 2^64,
    // beyond u64, so it is taken as floating point and the type is invalid. Version references are
    // refused as objects.
    const ErrorCase cases[] = {
        {0, "{}", "missing field `at_ms`"},
        {6, R"({"at_ms":1,"signature":"s"})", "missing field `agent_id`"},
        {7, R"({"at_ms":1,"challenge_id":"c","authority_id":"g","challenged_by":"x",
                "signature":"s"})",
         "missing field `reason`"},
        {17, R"({"at_ms":1,"influence_id":"i","decision_id":"d","model_id":"m",
                 "model_version":1,"attribution_frame":"f","prediction_score":1,
                 "decision_threshold":1,"recognized_by":"r","signature":"s"})",
         "missing field `feature_attribution`"},
        // A repeated key fails even with equal values, and after a null.
        {6, R"({"at_ms":1,"at_ms":1,"agent_id":"a","retired_by":"r","signature":"s"})", "duplicate field `at_ms`"},
        {1, R"({"at_ms":1,"authority_id":"g","revoked_by":"r","reason":null,"reason":"x",
                "signature":"s"})",
         "duplicate field `reason`"},
        {20, R"({"responsibility_chain":null,"responsibility_chain":null})", "duplicate field `responsibility_chain`"},
        // The first offending entry decides; missing fields come last.
        {6, R"({"at_ms":"1","agent_id":"a","agent_id":"b"})", R"(invalid type: string "1", expected u64)"},
        {6, R"({"agent_id":"a","agent_id":"b","at_ms":"1"})", "duplicate field `agent_id`"},
        {6, R"({"retired_by":5})", "invalid type: integer `5`, expected a string"},
        // The value rules, field by field.
        {6, R"({"at_ms":1.0})", "invalid type: floating point `1.0`, expected u64"},
        {6, R"({"at_ms":-1})", "invalid value: integer `-1`, expected u64"},
        {6, R"({"at_ms":18446744073709551616})", "invalid type: floating point `1.8446744073709552e+19`, expected u64"},
        {2, R"({"max_delegation_depth":4294967296})", "invalid value: integer `4294967296`, expected u32"},
        {0, R"({"scope":"read"})", R"(invalid type: string "read", expected a sequence)"},
        {0, R"({"scope":["a",1]})", "invalid type: integer `1`, expected a string"},
        {0, R"({"policy_basis":7})", "invalid type: integer `7`, expected a string"},
        {17, R"({"prediction_score":"0.5"})", R"(invalid type: string "0.5", expected f64)"},
        {20, R"({"parent_decision_ids":null})", "invalid type: null, expected a sequence"},
        {17, R"({"counterfactual_probes":null})", "invalid type: null, expected a sequence"},
        {17, R"({"feature_attribution":null})", "invalid type: null, expected a sequence"},
        {20, R"({"model_version_ref":["m",1,2]})", "invalid length 3, expected 2 elements in sequence"},
        {20, R"({"policy_version_ref":{}})", "invalid type: map, expected a tuple of size 2"},
        // Nested records report through the event.
        {17, R"({"feature_attribution":[5]})", "invalid type: integer `5`, expected struct FeatureAttribution"},
        {20, R"({"responsibility_chain":[]})", "invalid length 7, expected struct ResponsibilityChain with 8 elements"},
        {20, R"({"responsibility_chain":{"actor":"a"}})", "missing field `responsibility_timestamp_ms`"},
    };
    for (const ErrorCase& c : cases) {
        // Most of these texts lack required fields as well, so a match also shows that the entry's
        // own error came before the check for missing fields.
        EXPECT_EQ(unplaced_error(from_object(c.kind, c.text)), c.error) << c.text;
    }
}

TEST(ReadEventFields, ArrayFormCountsTheFieldsBeforeTheOneMissing) {
    // The count leaves out the tag and includes optional fields passed over. For Revoke,
    // `[3,"g","r"]` gives three fields, the absent `reason` and `reason_category` make five, and
    // the required signature is missing. Consequence with five elements passes over four optional
    // fields and stops at `recognized_by` with 9; supplying one of the four still gives 9.
    // Decision with eight passes over the parents, the chain and the hash, hence 11. Grant stops
    // at 6 because its policy basis may be null but not left out. Surplus elements are reported
    // after the fields, so a wrong type in the first slot wins.
    const ErrorCase cases[] = {
        {6, "[]", "invalid length 0, expected struct variant AuthEvent::AgentRetire with 4 elements"},
        {20, "[1]", "invalid length 1, expected struct variant AuthEvent::Decision with 12 elements"},
        // Optional fields passed over still count.
        {1, R"([3,"g","r"])", "invalid length 5, expected struct variant AuthEvent::Revoke with 6 elements"},
        {19, R"([21,"c","l"])", "invalid length 4, expected struct variant AuthEvent::ClaimEvent with 9 elements"},
        {15, R"([17,"q","t","s",[]])",
         "invalid length 9, expected struct variant AuthEvent::Consequence with 11 elements"},
        {15, R"([17,"q","t","s",[],"a"])",
         "invalid length 9, expected struct variant AuthEvent::Consequence with 11 elements"},
        {20, R"([1,"d","a","c","s",["m",1],["p",2],"o"])",
         "invalid length 11, expected struct variant AuthEvent::Decision with 12 elements"},
        // A grant array must give its policy basis.
        {0, R"([1,"g","r","a",[],2])", "invalid length 6, expected struct variant AuthEvent::Grant with 8 elements"},
        {0, R"([1,"g","r","a",[],2,null])",
         "invalid length 7, expected struct variant AuthEvent::Grant with 8 elements"},
        // Too many elements, once every field has been read.
        {6, R"([8,"a","r","s","extra"])", "invalid length 5, expected 4 elements in sequence"},
        {6, R"(["8","a","r","s","extra"])", R"(invalid type: string "8", expected u64)"},
        {20, R"([1,"d","a","c","s",["m",1],["p",2],"o",null])", "invalid type: null, expected a sequence"},
        {20, R"([1,"d","a","c","s",["m"]])", "invalid length 1, expected a tuple of size 2"},
    };
    for (const ErrorCase& c : cases) {
        // The helper adds the tag in front, so the reader sees one element more than the table's
        // text shows; the counts in the messages still match the text as written here.
        EXPECT_EQ(unplaced_error(from_array(c.kind, c.text)), c.error) << c.text;
    }
}

}  // namespace
}  // namespace vyr
