// Writes a synthetic package (events.json, manifest.json) of about N events
// for the benchmarks: deep grant chains from the tenant root, policies and
// models with versions, many decisions with responsibility chains and parent
// links, losses that name decisions, claims, revocations, suspensions and
// expiries. The output depends on N alone.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr const char* kTenant = "tenant-bench";
constexpr const char* kRoot = "root";
// Must stay above 20: the rounds in main name the grants at depths 7 and 20 by number. It also
// sets the decisions of a round, three for each member.
constexpr std::uint64_t kChainDepth = 48;
const std::string kSignature(148, 's');

// Separators go in front of an event, so a caller writes one bare object after begin_event and
// nothing behind it. main compares count with N to know when to stop.
struct Writer {
    std::ofstream out;
    bool first = true;
    std::uint64_t count = 0;

    void begin_event() {
        out << (first ? "[\n" : ",\n");
        first = false;
        ++count;
    }
};

// The dash between the numbers keeps names apart: chain 1, depth 23 gives p-1-23, while chain 12,
// depth 3 gives p-12-3.
std::string principal(std::uint64_t chain, std::uint64_t depth) {
    return "p-" + std::to_string(chain) + "-" + std::to_string(depth);
}

// Texts go into the JSON unescaped, so they must hold no quotes or backslashes. A null policy
// becomes JSON null, not an empty string. The expiry counts from the grant: one made at 1048
// expires at 10000001048.
void grant(Writer& w, std::uint64_t at, const std::string& id, const std::string& by, const std::string& to,
           const char* policy) {
    w.begin_event();
    w.out << R"({"kind":"grant","at_ms":)" << at << R"(,"authority_id":")" << id << R"(","granted_by":")" << by
          << R"(","granted_to":")" << to << R"(","scope":["approve","read","write"],)"
          << R"("effective_expiry_at_ms":)" << (at + 10'000'000'000ull) << R"(,"policy_basis":)"
          << (policy ? std::string("\"") + policy + "\"" : std::string("null")) << R"(,"signature":")" << kSignature
          << "\"}";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: generate_package N OUT_DIR\n";
        return 2;
    }
    // Text that is not a number reads as 0, which skips the rounds and leaves the setup events
    // alone.
    const std::uint64_t target = std::strtoull(argv[1], nullptr, 10);
    const std::string dir = argv[2];

    Writer w;
    w.out.open(dir + "/events.json");
    if (!w.out) {
        std::cerr << "cannot write " << dir << "/events.json\n";
        return 2;
    }

    // Moves on by one with each event, so no two events share a time and the file is in time
    // order.
    std::uint64_t at = 1'000;
    // Written whatever N is: eight times one policy, four amendments and one model make 48 events,
    // at times 1000 to 1047.
    for (int p = 0; p < 8; ++p) {
        w.begin_event();
        w.out << R"({"kind":"policy_register","at_ms":)" << at++ << R"(,"policy_id":"policy-)" << p
              << R"(","registered_by":"root","signature":")" << kSignature << "\"}";
        for (int v = 1; v <= 4; ++v) {
            w.begin_event();
            w.out << R"({"kind":"policy_amend","at_ms":)" << at++ << R"(,"policy_id":"policy-)" << p
                  << R"(","prev_version":)" << v - 1 << R"(,"new_version":)" << v
                  << R"(,"content_hash":"h","amended_by":"root","signature":")" << kSignature << "\"}";
        }
        w.begin_event();
        w.out << R"({"kind":"model_register","at_ms":)" << at++ << R"(,"model_id":"model-)" << p
              << R"(","version":3,"weight_hash":"w","training_fingerprint":"f","registered_by":"root",)"
              << R"("signature":")" << kSignature << "\"}";
    }

    // Each round adds one chain of grants, then decisions and losses by its members.
    std::uint64_t chain = 0;
    // Runs on across chains, so decision ids stay unique and a later chain's first decision has
    // the previous chain's last one as its parent.
    std::uint64_t decision = 0;
    // The steps inside test the count again, so the last round may stop partway. A full round has
    // 48 grants, 144 decisions, 14 losses, 14 claims and a suspension, 221 events, and a
    // revocation in every fifth round.
    while (w.count < target) {
        for (std::uint64_t d = 0; d < kChainDepth && w.count < target; ++d) {
            // The root grants to depth 0 and each member to the next, so depth 47 stands on 48
            // grants in a row.
            const std::string by = d == 0 ? kRoot : principal(chain, d - 1);
            grant(w, at++, "g-" + std::to_string(chain) + "-" + std::to_string(d), by, principal(chain, d),
                  d % 3 == 0 ? "policy-1" : nullptr);
        }
        for (std::uint64_t i = 0; i < kChainDepth * 3 && w.count < target; ++i, ++decision) {
            const std::string actor = principal(chain, i % kChainDepth);
            const std::uint64_t decided_at = at++;
            w.begin_event();
            // One decision in seven asks for delete, which is outside the scope that grant writes.
            // Decision 0 gets an empty parent list, as decision - 1 would wrap there.
            w.out << R"({"kind":"decision","at_ms":)" << decided_at << R"(,"decision_id":"d-)" << decision
                  << R"(","actor_principal":")" << actor << R"(","capability":")" << (i % 7 == 0 ? "delete" : "approve")
                  << R"(","subject":"s",)"
                  << R"("model_version_ref":["model-)" << i % 8 << R"(",3],)"
                  << R"("policy_version_ref":["policy-)" << i % 8 << R"(",)" << 1 + i % 5 << "],"
                  << R"("outcome":"allow","parent_decision_ids":[)"
                  << (decision > 0 ? "\"d-" + std::to_string(decision - 1) + "\"" : std::string()) << "],"
                  << R"("responsibility_chain":{"actor":")" << actor
                  << R"(","model_owner":"mo","policy_owner":"po","responsibility_timestamp_ms":)" << decided_at
                  << R"(},"signature":")" << kSignature << "\"}";
            // True at i = 9, 19 and so on up to 139, when both decisions named are already
            // written. The claim is not tested against N, so it always follows its loss and the
            // total can pass N by one.
            if (i % 10 == 9 && w.count < target) {
                w.begin_event();
                w.out << R"({"kind":"loss_event","at_ms":)" << at++ << R"(,"loss_id":"l-)" << decision
                      << R"(","affected_asset":"asset","loss_amount":"100.00","loss_category":"c",)"
                      << R"("triggering_decision_ids":["d-)" << decision << R"(","d-)" << decision - 1
                      << R"("],"recognized_by":"root","signature":")" << kSignature << "\"}";
                w.begin_event();
                w.out << R"({"kind":"claim_event","at_ms":)" << at++ << R"(,"claim_id":"c-)" << decision
                      << R"(","loss_event_id":"l-)" << decision
                      << R"(","claim_status":"open","insured":"root","filed_by":"root","signature":")" << kSignature
                      << "\"}";
            }
        }
        // Being below N here means the grant loop ran to its end, so the grants at depths 7 and 20
        // exist.
        if (w.count < target) {
            w.begin_event();
            w.out << R"({"kind":"authority_suspend","at_ms":)" << at++ << R"(,"authority_id":"g-)" << chain
                  << R"(-7","suspended_by":"root","signature":")" << kSignature << "\"}";
        }
        if (chain % 5 == 4 && w.count < target) {
            w.begin_event();
            w.out << R"({"kind":"revoke","at_ms":)" << at++ << R"(,"authority_id":"g-)" << chain
                  << R"(-20","revoked_by":"root","signature":")" << kSignature << "\"}";
        }
        ++chain;
    }
    w.out << (w.first ? "[]\n" : "\n]\n");

    std::ofstream manifest(dir + "/manifest.json");
    // at is already one past the last event, so the target lies after them all: 48 events end at
    // 1047 and give 1048.
    manifest << R"({"tenant_id":")" << kTenant << R"(","tenant_root_principal":")" << kRoot << R"(","target_t_ms":)"
             << at << R"(,"expected_state_id":"","expected_verdict":"Valid",)"
             << R"("proof_label":"benchmark"})"
             << "\n";
    return w.out && manifest ? 0 : 2;
}
