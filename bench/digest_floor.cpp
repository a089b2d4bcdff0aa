// The hashing part of the floor that a whole run is measured against: replays a
// package once to learn how long the snapshot's canonical text is, then times
// the verifier's own SHA3-256 over a buffer of that length. Prints the length
// in bytes and the seconds the digest took.
//
//   digest_floor EVENTS MANIFEST

#include <chrono>
#include <cstdio>
#include <string>

#include "bin/package_files.hpp"
#include "brevane/astate_replay.hpp"
#include "brevane/sha3.hpp"
#include "package_input.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: digest_floor EVENTS MANIFEST\n");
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
    std::printf("%zu %.3f %02x\n", size, seconds.count(), digest[0]);
    return 0;
}
