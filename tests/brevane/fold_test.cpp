#include "brevane/fold.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vyr {
namespace {

// Folds the events in the order given (the fold itself does not sort).
AuthorityState fold(const std::vector<AuthEvent>& events) {
    ReplaySequence sequence;
    for (const AuthEvent& event : events) sequence.push_back(&event);
    return fold_events(sequence);
}

bool is_empty(const AuthorityState& s) {
    return s.grants.empty() && s.conflicts.empty() && s.revocations.empty() &&
           s.registered_policies.empty() && s.deprecated_policies.empty() && s.open_challenges.empty() &&
           s.policy_versions.empty() && s.model_versions.empty() && s.decisions.empty() &&
           s.loss_events.empty() && s.claim_events.empty() && s.consequences.empty() &&
           s.acquisitions.empty() && s.model_influences.empty() && s.suspensions.empty() &&
           s.expiries.empty() && !s.dissolution && !s.incomplete;
}

using Revocations = std::map<std::string, std::uint64_t>;

TEST(Fold, NoEventsAndKindsWithoutEffectLeaveTheStateEmpty) {
    EXPECT_TRUE(is_empty(fold({})));
    EXPECT_TRUE(is_empty(fold({
        Delegate{
            .at_ms = 1, .authority_id = "g1", .delegated_by_agent_id = "a", .delegated_to_agent_id = "b"},
        AgentCreate{.at_ms = 2, .agent_id = "a", .owner_principal = "p"},
        AgentRetire{.at_ms = 3, .agent_id = "a", .retired_by = "p"},
    })));
}

TEST(Fold, GrantCopiesItsFieldsAndAnotherGrantOfTheIdIsAConflict) {
    const AuthorityState state = fold({
        Grant{.at_ms = 5,
              .authority_id = "g1",
              .granted_by = "root",
              .granted_to = "alice",
              .scope = {"write", "read"},
              .effective_expiry_at_ms = 900,
              .policy_basis = "p1",
              .signature = "s"},
        Grant{.at_ms = 5, .authority_id = "g1", .granted_by = "x", .granted_to = "y"},
        Grant{.at_ms = 6, .authority_id = "g2", .granted_by = "root", .granted_to = "bob"},
        Grant{.at_ms = 7, .authority_id = "g1", .granted_by = "z", .granted_to = "w"},
    });
    ASSERT_EQ(state.grants.size(), 2u);
    const GrantRecord& first = state.grants.at("g1");
    EXPECT_EQ(first.granted_by, "root");
    EXPECT_EQ(first.granted_to, "alice");
    EXPECT_EQ(first.scope, (TextList{"write", "read"}));
    EXPECT_EQ(first.policy_basis, OptText("p1"));
    EXPECT_EQ(first.at_ms, 5u);
    EXPECT_EQ(first.effective_expiry_at_ms, 900u);
    EXPECT_EQ(state.grants.at("g2").policy_basis, std::nullopt);
    EXPECT_EQ(state.conflicts, (std::vector<std::string>{"g1", "g1"}));
    EXPECT_FALSE(state.incomplete);
}

TEST(Fold, RevokeBeforeItsGrantSetsIncompleteAndStaysRecorded) {
    const AuthorityState state = fold({
        Revoke{.at_ms = 1, .authority_id = "g1", .revoked_by = "root"},
        Grant{.at_ms = 2, .authority_id = "g1", .granted_by = "root", .granted_to = "a"},
    });
    EXPECT_TRUE(state.incomplete);
    EXPECT_EQ(state.revocations, (Revocations{{"g1", 1}}));
    EXPECT_TRUE(state.grants.contains("g1"));
}

TEST(Fold, RevokeOfAGrantedIdKeepsCompleteAndTheLaterRevocationSetsTheTime) {
    const AuthorityState state = fold({
        Grant{.at_ms = 1, .authority_id = "g1", .granted_by = "root", .granted_to = "a"},
        Revoke{.at_ms = 4, .authority_id = "g1"},
        Revoke{.at_ms = 3, .authority_id = "g1"},
    });
    EXPECT_FALSE(state.incomplete);
    EXPECT_EQ(state.revocations, (Revocations{{"g1", 3}}));
}

TEST(Fold, ChallengeResolvedRevokesOnlyOnTheExactOutcome) {
    struct Case {
        const char* outcome;
        Revocations revocations;
    };
    const Case cases[] = {
        {"revoked", {{"never-granted", 9}}},
        {"Revoked", {}},
        {"revoked ", {}},
        {"upheld", {}},
    };
    for (const Case& c : cases) {
        const AuthorityState state = fold({
            Challenge{.at_ms = 1, .challenge_id = "c1", .authority_id = "never-granted"},
            ChallengeResolved{.at_ms = 9, .challenge_id = "c1", .outcome = c.outcome},
        });
        EXPECT_EQ(state.revocations, c.revocations) << c.outcome;
        EXPECT_TRUE(state.open_challenges.empty()) << c.outcome;
        EXPECT_FALSE(state.incomplete) << c.outcome;
        EXPECT_TRUE(state.grants.empty()) << c.outcome;
    }
}

TEST(Fold, ResolvingAChallengeThatIsNotOpenSetsIncompleteAndChangesNothingElse) {
    const AuthorityState unknown =
        fold({ChallengeResolved{.at_ms = 1, .challenge_id = "c1", .outcome = "revoked"}});
    EXPECT_TRUE(unknown.incomplete);
    EXPECT_TRUE(unknown.revocations.empty());

    const AuthorityState twice = fold({
        Challenge{.at_ms = 1, .challenge_id = "c1", .authority_id = "g1"},
        ChallengeResolved{.at_ms = 2, .challenge_id = "c1", .outcome = "dismissed"},
        ChallengeResolved{.at_ms = 3, .challenge_id = "c1", .outcome = "revoked"},
    });
    EXPECT_TRUE(twice.incomplete);
    EXPECT_TRUE(twice.revocations.empty());
}

TEST(Fold, ARepeatedChallengeReplacesTheChallengedAuthority) {
    const AuthorityState state = fold({
        Challenge{.at_ms = 1, .challenge_id = "c1", .authority_id = "g1"},
        Challenge{.at_ms = 2, .challenge_id = "c1", .authority_id = "g2"},
        Challenge{.at_ms = 3, .challenge_id = "c2", .authority_id = "g3"},
        ChallengeResolved{.at_ms = 4, .challenge_id = "c1", .outcome = "revoked"},
    });
    EXPECT_EQ(state.revocations, (Revocations{{"g2", 4}}));
    EXPECT_EQ(state.open_challenges, (std::map<std::string, std::string>{{"c2", "g3"}}));
}

TEST(Fold, PoliciesRegisterAndDeprecateIndependently) {
    const AuthorityState state = fold({
        PolicyRegister{.at_ms = 1, .policy_id = "p1"},
        PolicyRegister{.at_ms = 2, .policy_id = "p1"},
        PolicyDeprecate{.at_ms = 3, .policy_id = "p1"},
        PolicyDeprecate{.at_ms = 4, .policy_id = "never-registered"},
    });
    EXPECT_EQ(state.registered_policies, (std::set<std::string>{"p1"}));
    EXPECT_EQ(state.deprecated_policies, (std::set<std::string>{"never-registered", "p1"}));
}

TEST(Fold, SuspensionsAreReplacedAndRemovedByReinstatement) {
    const AuthorityState state = fold({
        AuthoritySuspend{.at_ms = 1, .authority_id = "g1", .suspended_by = "first", .reason = "r1"},
        AuthorityReinstate{.at_ms = 2, .authority_id = "g1"},
        AuthoritySuspend{
            .at_ms = 3, .authority_id = "g1", .suspended_by = "second", .reason_category = "fraud"},
        AuthorityReinstate{.at_ms = 4, .authority_id = "not-suspended"},
        AuthoritySuspend{.at_ms = 5, .authority_id = "g2", .suspended_by = "x"},
        AuthorityReinstate{.at_ms = 6, .authority_id = "g2"},
    });
    ASSERT_EQ(state.suspensions.size(), 1u);
    const SuspensionRecord& record = state.suspensions.at("g1");
    EXPECT_EQ(record.suspended_by, "second");
    EXPECT_EQ(record.reason, std::nullopt);
    EXPECT_EQ(record.suspended_at_ms, 3u);
    EXPECT_EQ(record.reason_category, OptText("fraud"));
}

TEST(Fold, TheLaterExpiryOfAnIdReplacesTheEarlier) {
    const AuthorityState state = fold({
        AuthorityExpire{.at_ms = 1, .authority_id = "g1", .expired_by = "a", .expiry_type = "scheduled"},
        AuthorityExpire{.at_ms = 2, .authority_id = "g1", .expired_by = "b"},
    });
    ASSERT_EQ(state.expiries.size(), 1u);
    const ExpiryRecord& record = state.expiries.at("g1");
    EXPECT_EQ(record.expired_by, "b");
    EXPECT_EQ(record.expired_at_ms, 2u);
    EXPECT_EQ(record.expiry_type, std::nullopt);
}

TEST(Fold, PolicyAmendAndModelRegisterBecomeVersionRecords) {
    const AuthorityState state = fold({
        PolicyAmend{.at_ms = 7,
                    .policy_id = "never-registered",
                    .prev_version = 1,
                    .new_version = 2,
                    .content_hash = "h",
                    .amended_by = "alice",
                    .policy_ast_hash = "ast"},
        ModelRegister{.at_ms = 8,
                      .model_id = "m",
                      .version = 3,
                      .weight_hash = "w",
                      .training_fingerprint = "t",
                      .registered_by = "bob"},
    });
    EXPECT_EQ(state.policy_versions, (std::vector<PolicyVersion>{{.policy_id = "never-registered",
                                                                  .version = 2,
                                                                  .content_hash = "h",
                                                                  .amended_at_ms = 7,
                                                                  .amended_by = "alice"}}));
    EXPECT_EQ(state.model_versions, (std::vector<ModelVersion>{{.model_id = "m",
                                                                .version = 3,
                                                                .weight_hash = "w",
                                                                .training_fingerprint = "t",
                                                                .registered_at_ms = 8,
                                                                .registered_by = "bob"}}));
}

TEST(Fold, RecordEventsAreCopiedWholeWithoutTheirSignature) {
    const ResponsibilityChain chain{
        .actor = "alice", .delegated_from = "carol", .responsibility_timestamp_ms = 4};
    const AuthorityState state = fold({
        Decision{.at_ms = 10,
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
                 .signature = "sig"},
        LossEvent{.at_ms = 11,
                  .loss_id = "l1",
                  .affected_asset = "a1",
                  .loss_amount = "10.00",
                  .loss_category = "fraud",
                  .triggering_decision_ids = {"d1", "d1"},
                  .recognized_by = "r"},
        ClaimEvent{.at_ms = 12,
                   .claim_id = "c1",
                   .loss_event_id = "l1",
                   .claim_status = "open",
                   .insurer = "ins",
                   .insured = "org",
                   .filed_by = "f"},
        Consequence{.at_ms = 13,
                    .consequence_id = "q1",
                    .consequence_type = "t",
                    .consequence_severity = "high",
                    .triggering_decision_ids = {"d1"},
                    .description = "desc",
                    .origin_enterprise_id = "e",
                    .recognized_by = "r"},
        EnterpriseAcquisition{.at_ms = 14,
                              .acquisition_id = "a1",
                              .acquirer_tenant_id = "t1",
                              .acquired_tenant_id = "t2",
                              .acquirer_root_principal = "r1",
                              .acquired_root_principal = "r2",
                              .inheritance_policy = "merge",
                              .recognized_by = "x"},
        ModelInfluenceRecord{.at_ms = 15,
                             .influence_id = "i1",
                             .decision_id = "d1",
                             .model_id = "m",
                             .model_version = 3,
                             .attribution_frame = "shap",
                             .feature_attribution = {{"f", "v", 0.25}},
                             .prediction_score = 0.75,
                             .decision_threshold = 0.5,
                             .counterfactual_probes = {{"f", "w", 0.1, true}},
                             .recognized_by = "y"},
    });
    EXPECT_EQ(state.decisions, (std::vector<DecisionRecord>{{.decision_id = "d1",
                                                             .actor_principal = "alice",
                                                             .capability = "pay",
                                                             .subject = "inv",
                                                             .model_version_ref = {"m", 3},
                                                             .policy_version_ref = {"p", 2},
                                                             .outcome = "approved",
                                                             .at_ms = 10,
                                                             .parent_decision_ids = {"d0", "d-1"},
                                                             .responsibility_chain = chain,
                                                             .inputs_hash = "ih"}}));
    EXPECT_EQ(state.loss_events, (std::vector<LossEventRecord>{{.loss_id = "l1",
                                                                .affected_asset = "a1",
                                                                .loss_amount = "10.00",
                                                                .loss_category = "fraud",
                                                                .triggering_decision_ids = {"d1", "d1"},
                                                                .at_ms = 11,
                                                                .recognized_by = "r"}}));
    EXPECT_EQ(state.claim_events, (std::vector<ClaimEventRecord>{{.claim_id = "c1",
                                                                  .loss_event_id = "l1",
                                                                  .claim_status = "open",
                                                                  .insurer = "ins",
                                                                  .insured = "org",
                                                                  .at_ms = 12,
                                                                  .filed_by = "f"}}));
    EXPECT_EQ(state.consequences, (std::vector<ConsequenceRecord>{{.consequence_id = "q1",
                                                                   .consequence_type = "t",
                                                                   .consequence_severity = "high",
                                                                   .triggering_decision_ids = {"d1"},
                                                                   .description = "desc",
                                                                   .at_ms = 13,
                                                                   .recognized_by = "r",
                                                                   .origin_enterprise_id = "e"}}));
    EXPECT_EQ(state.acquisitions, (std::vector<AcquisitionRecord>{{.acquisition_id = "a1",
                                                                   .acquirer_tenant_id = "t1",
                                                                   .acquired_tenant_id = "t2",
                                                                   .acquirer_root_principal = "r1",
                                                                   .acquired_root_principal = "r2",
                                                                   .inheritance_policy = "merge",
                                                                   .at_ms = 14,
                                                                   .recognized_by = "x"}}));
    EXPECT_EQ(state.model_influences,
              (std::vector<ModelInfluence>{{.influence_id = "i1",
                                            .decision_id = "d1",
                                            .model_id = "m",
                                            .model_version = 3,
                                            .attribution_frame = "shap",
                                            .feature_attribution = {{"f", "v", 0.25}},
                                            .prediction_score = 0.75,
                                            .decision_threshold = 0.5,
                                            .counterfactual_probes = {{"f", "w", 0.1, true}},
                                            .at_ms = 15,
                                            .recognized_by = "y"}}));
}

TEST(Fold, TheLastDissolutionWins) {
    const AuthorityState state = fold({
        EnterpriseDissolution{.at_ms = 1, .dissolution_id = "first", .successor_in_interest = "s"},
        EnterpriseDissolution{.at_ms = 2,
                              .dissolution_id = "second",
                              .dissolved_tenant_id = "t",
                              .dissolved_root_principal = "r",
                              .dissolution_reason = "why"},
    });
    ASSERT_TRUE(state.dissolution.has_value());
    EXPECT_EQ(*state.dissolution, (DissolutionRecord{.dissolution_id = "second",
                                                     .dissolved_tenant_id = "t",
                                                     .dissolved_root_principal = "r",
                                                     .dissolution_reason = "why",
                                                     .at_ms = 2}));
}

}  // namespace
}  // namespace vyr
