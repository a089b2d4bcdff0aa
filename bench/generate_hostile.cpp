// Writes a package (events.json, manifest.json) of one of the shapes that a
// hostile author would choose to make the verifier's time or memory grow
// faster than its input:
//
//   generate_hostile shared_loss N OUT_DIR        N losses sharing one loss_id and N claims
//                                                 naming it: N x N lineage entries
//   generate_hostile repeated_triggers N OUT_DIR  one loss naming one decision N times, each
//                                                 naming adding ten lineage entries
//   generate_hostile unknown_value BYTES OUT_DIR  one event whose unknown key holds an array
//                                                 of small numbers of about BYTES bytes
//   generate_hostile duplicate_events N OUT_DIR   N copies of one grant event
//
// The output depends on the arguments alone.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

const std::string kSignature(148, 's');

std::string signature_member() { return R"("signature":")" + kSignature + "\""; }

// The grant and decision that the lineage shapes link: the actor holds a
// grant, and the decision's chain has six of its seven fields.
void write_linked_decision(std::ofstream& out) {
    out << R"({"kind":"grant","at_ms":1,"authority_id":"g","granted_by":"root","granted_to":"a",)"
        << R"("scope":["s"],"effective_expiry_at_ms":99999999,"policy_basis":null,)" << signature_member() << "},\n";
    out << R"({"kind":"decision","at_ms":2,"decision_id":"d","actor_principal":"a","capability":"c",)"
        << R"("subject":"s","model_version_ref":["m",1],"policy_version_ref":["p",1],"outcome":"allow",)"
        << R"("responsibility_chain":{"actor":"a","supervisor":"b","policy_owner":"c","model_owner":"e",)"
        << R"("approving_authority":"f","asset_owner":"g","responsibility_timestamp_ms":2},)" << signature_member()
        << "}";
}

void shared_loss(std::ofstream& out, std::uint64_t n) {
    out << "[\n";
    write_linked_decision(out);
    for (std::uint64_t i = 0; i < n; ++i) {
        out << ",\n"
            << R"({"kind":"loss_event","at_ms":)" << 10 + i << R"(,"loss_id":"L","affected_asset":"asset-)" << i
            << R"(","loss_category":"c","triggering_decision_ids":["d"],"recognized_by":"r",)" << signature_member()
            << "}";
        out << ",\n"
            << R"({"kind":"claim_event","at_ms":)" << 10 + i << R"(,"claim_id":"c-)" << i
            << R"(","loss_event_id":"L","claim_status":"open","insured":"i-)" << i << R"(","filed_by":"f",)"
            << signature_member() << "}";
    }
    out << "\n]\n";
}

void repeated_triggers(std::ofstream& out, std::uint64_t n) {
    out << "[\n";
    write_linked_decision(out);
    out << ",\n"
        << R"({"kind":"loss_event","at_ms":3,"loss_id":"L","affected_asset":"asset","loss_category":"c",)"
        << R"("triggering_decision_ids":[)";
    for (std::uint64_t i = 0; i < n; ++i) out << (i == 0 ? "\"d\"" : ",\"d\"");
    out << R"(],"recognized_by":"r",)" << signature_member() << "}\n]\n";
}

void unknown_value(std::ofstream& out, std::uint64_t bytes) {
    out << "[\n"
        << R"({"kind":"policy_register","at_ms":1,"policy_id":"p","registered_by":"root","padding":[)";
    for (std::uint64_t written = 0; written < bytes; written += 2) out << (written == 0 ? "7" : ",7");
    out << "]," << signature_member() << "}\n]\n";
}

void duplicate_events(std::ofstream& out, std::uint64_t n) {
    out << "[\n";
    for (std::uint64_t i = 0; i < n; ++i) {
        out << (i == 0 ? "" : ",\n")
            << R"({"kind":"grant","at_ms":1,"authority_id":"g","granted_by":"root","granted_to":"a",)"
            << R"("scope":["s"],"effective_expiry_at_ms":99999999,"policy_basis":null,)" << signature_member() << "}";
    }
    out << "\n]\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: generate_hostile shared_loss|repeated_triggers|unknown_value|duplicate_events N "
                     "OUT_DIR\n";
        return 2;
    }
    const std::string_view shape = argv[1];
    const std::uint64_t n = std::strtoull(argv[2], nullptr, 10);
    const std::string dir = argv[3];

    std::ofstream out(dir + "/events.json");
    if (shape == "shared_loss") {
        shared_loss(out, n);
    } else if (shape == "repeated_triggers") {
        repeated_triggers(out, n);
    } else if (shape == "unknown_value") {
        unknown_value(out, n);
    } else if (shape == "duplicate_events") {
        duplicate_events(out, n);
    } else {
        std::cerr << "unknown shape " << shape << "\n";
        return 2;
    }
    std::ofstream manifest(dir + "/manifest.json");
    manifest << R"({"tenant_id":"tenant-hostile","tenant_root_principal":"root","target_t_ms":18446744073709551615,)"
             << R"("expected_state_id":"","expected_verdict":"Valid","proof_label":"hostile"})"
             << "\n";
    return out && manifest ? 0 : 2;
}
