// Times, on one signed package, the three post-quantum verify calls of every
// paired event alone (keys and signatures decoded beforehand) against the whole
// command with --verify-signatures, and prints both per event.
//
//   verify_bench EVENTS MANIFEST PUBLIC_KEYS SIGNATURES [ROUNDS]

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "bin/package_files.hpp"
#include "bin/run_driver.hpp"
#include "bin/verification_pass.hpp"
#include "brevane/hex.hpp"
#include "package_input.hpp"
#include "vyr_auth/signature_schemes.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// One paired event's message, and per scheme its signature and public key.
struct Material {
    Bytes message;
    std::array<Bytes, 3> signatures;
    std::array<Bytes, 3> public_keys;
};

Bytes decoded(std::string_view hex) { return vyr::hex_decode(hex).value_or(Bytes{}); }

// The material of every event that pairs with a record and a bundle.
std::vector<Material> paired_material(const std::vector<vyr::AuthEvent>& events, const std::string& tenant_id,
                                      const std::vector<vyr::PublicKeyBundle>& bundles,
                                      const std::vector<vyr::EventSignatureRecordDto>& records) {
    std::vector<Material> materials;
    for (const vyr::AuthEvent& event : events) {
        const auto* record =
            vyr::find_signature_record(records, tenant_id, vyr::event_at_ms(event), vyr::event_kind_name(event));
        if (record == nullptr) continue;
        const auto* bundle = vyr::find_key_bundle(bundles, *record);
        if (bundle == nullptr) continue;
        materials.push_back(Material{
            .message = decoded(record->signing_message_hex),
            .signatures = {decoded(record->dilithium_sig_hex), decoded(record->falcon_sig_hex),
                           decoded(record->sphincs_sig_hex)},
            .public_keys = {decoded(bundle->dilithium_pk_hex), decoded(bundle->falcon_pk_hex),
                            decoded(bundle->sphincs_pk_hex)},
        });
    }
    return materials;
}

// Seconds for one round of the three verify calls over every paired event;
// the count of events whose three signatures held goes to `accepted`.
double verify_calls_round(const std::vector<Material>& materials, std::size_t& accepted) {
    accepted = 0;
    const auto start = Clock::now();
    for (const Material& m : materials) {
        bool all = true;
        for (std::size_t i = 0; i < vyr::kSignatureSchemes.size(); ++i) {
            all = vyr::kSignatureSchemes[i].accepts(m.signatures[i], m.message, m.public_keys[i]) && all;
        }
        if (all) ++accepted;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds for one whole run of the command, its report kept in memory.
double command_round(const vyr::Args& args, int& status) {
    const auto start = Clock::now();
    status = vyr::run_replay(args).status;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The median and the fastest of the rounds: other work on the machine only
// ever adds time, so the fastest round is the steadier figure.
struct Summary {
    double median;
    double fastest;
};

Summary summary(std::vector<double> values, std::size_t count) {
    std::sort(values.begin(), values.end());
    const double per = 1e6 / static_cast<double>(count);
    return Summary{values[values.size() / 2] * per, values.front() * per};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: verify_bench EVENTS MANIFEST PUBLIC_KEYS SIGNATURES [ROUNDS]\n");
        return 2;
    }
    const int rounds = argc == 6 ? std::max(1, std::atoi(argv[5])) : 5;
    const auto events = read_package_file(argv[1], &vyr::read_events);
    const auto manifest = read_package_file(argv[2], &vyr::read_manifest);
    const auto bundles = read_package_file(argv[3], &vyr::read_public_key_bundles);
    const auto records = read_package_file(argv[4], &vyr::read_signature_records);
    if (!events || !manifest || !bundles || !records) return 2;

    const std::vector<Material> materials = paired_material(*events, manifest->tenant_id, *bundles, *records);
    if (materials.empty()) {
        std::fprintf(stderr, "no event pairs with a record and a key bundle\n");
        return 2;
    }
    const vyr::Args args{.events_file = argv[1],
                         .manifest_file = argv[2],
                         .public_keys_file = std::string(argv[3]),
                         .signatures_file = std::string(argv[4]),
                         .verify_signatures = true};

    std::vector<double> verify_seconds;
    std::vector<double> command_seconds;
    std::size_t accepted = 0;
    int status = 0;
    for (int round = 0; round < rounds; ++round) {
        verify_seconds.push_back(verify_calls_round(materials, accepted));
        command_seconds.push_back(command_round(args, status));
    }
    const Summary verify = summary(verify_seconds, materials.size());
    const Summary command = summary(command_seconds, events->size());
    std::printf("events %zu, paired %zu, all three held %zu, command status %d, rounds %d\n", events->size(),
                materials.size(), accepted, status, rounds);
    std::printf("                           median us   fastest us\n");
    std::printf("three verify calls alone: %10.1f %12.1f   per paired event\n", verify.median, verify.fastest);
    std::printf("whole command:            %10.1f %12.1f   per event\n", command.median, command.fastest);
    std::printf("command / verify calls:   %10.3f %12.3f\n", command.median / verify.median,
                command.fastest / verify.fastest);
    return 0;
}
