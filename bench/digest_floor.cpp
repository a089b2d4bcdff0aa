// The hashing part of the floor that a whole run is measured against: replays a
// package once to learn how long the snapshot's canonical text is, then times
// the verifier's own SHA3-256 over a buffer of that length. Prints the length
// in bytes and the seconds the digest took. With --also-pqclean it then times
// PQClean's incremental SHA3-256 over the same buffer, absorbed in the pieces
// the streamed text hands on, and prints its seconds as a fourth field: the
// digest the snapshot's texts had before libcrypto's.
//
//   digest_floor EVENTS MANIFEST [--also-pqclean]

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

extern "C" {
#include "fips202.h"
}

#include "bin/package_files.hpp"
#include "brevane/astate_replay.hpp"
#include "brevane/sha3.hpp"
#include "package_input.hpp"

int main(int argc, char** argv) {
    const bool also_pqclean = argc == 4 && std::string_view(argv[3]) == "--also-pqclean";
    if (argc != 3 && !also_pqclean) {
        std::fprintf(stderr, "usage: digest_floor EVENTS MANIFEST [--also-pqclean]\n");
        return 2;
    }
    auto events = read_package_file(argv[1], &vyr::read_events);
    const auto manifest = read_package_file(argv[2], &vyr::read_manifest);
    if (!events || !manifest) return 2;
    // The length of the text that the state identifier hashes.
    std::size_t size = 0;
    vyr::write_state_id_text(*events, manifest->target_t_ms, manifest->tenant_id, manifest->tenant_root_principal,
                             [&size](std::string_view bytes) { size += bytes.size(); });
    events.reset();

    const std::string buffer(size, 'x');
    const auto start = std::chrono::steady_clock::now();
    const vyr::Digest digest = vyr::sha3_256(buffer);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("%zu %.3f %02x", size, seconds.count(), digest[0]);
    if (also_pqclean) {
        constexpr std::size_t kPiece = 1 << 16;
        const auto bytes = reinterpret_cast<const std::uint8_t*>(buffer.data());
        const auto pqclean_start = std::chrono::steady_clock::now();
        sha3_256incctx context;
        sha3_256_inc_init(&context);
        for (std::size_t at = 0; at < size; at += kPiece) {
            sha3_256_inc_absorb(&context, bytes + at, std::min(kPiece, size - at));
        }
        std::uint8_t pqclean_digest[32];
        sha3_256_inc_finalize(pqclean_digest, &context);
        const std::chrono::duration<double> pqclean_seconds = std::chrono::steady_clock::now() - pqclean_start;
        if (pqclean_digest[0] != digest[0]) {
            std::fprintf(stderr, "digest_floor: the two digests differ\n");
            return 1;
        }
        std::printf(" %.3f", pqclean_seconds.count());
    }
    std::printf("\n");
    return 0;
}
