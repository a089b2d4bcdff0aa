// The hashing part of the floor that a whole run is measured against: replays a
// package once to learn how long the snapshot's canonical text is, then times
// the verifier's own SHA3-256 over a buffer of that length. Prints the length
// in bytes and the seconds the digest took.
//
//   digest_floor EVENTS MANIFEST

#include <chrono>
#include <cstdio>
#include <string>
#include <variant>

#include "bin/file_reading.hpp"
#include "bin/package_files.hpp"
#include "brevane/astate_replay.hpp"
#include "brevane/sha3.hpp"

namespace {

template <class T>
bool read_package_file(const char* path, vyr::Result<T> (*parse)(std::string_view), T& parsed) {
    auto bytes = vyr::read_whole_file(path);
    if (const auto* failure = std::get_if<vyr::FileReadFailure>(&bytes)) {
        std::fprintf(stderr, "cannot read %s: %s\n", path, failure->description.c_str());
        return false;
    }
    auto result = parse(std::get<std::string>(bytes));
    if (!result.ok()) {
        std::fprintf(stderr, "%s: %s\n", path, vyr::error_text(result.error()).c_str());
        return false;
    }
    parsed = std::move(result.value());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: digest_floor EVENTS MANIFEST\n");
        return 2;
    }
    std::vector<vyr::AuthEvent> events;
    vyr::Manifest manifest;
    if (!read_package_file(argv[1], vyr::read_events, events) ||
        !read_package_file(argv[2], vyr::read_manifest, manifest)) {
        return 2;
    }
    // The length of the text that the state identifier hashes.
    std::size_t size = 0;
    vyr::write_state_id_text(events, manifest.target_t_ms, manifest.tenant_id, manifest.tenant_root_principal,
                             [&size](std::string_view bytes) { size += bytes.size(); });
    events.clear();
    events.shrink_to_fit();

    const std::string buffer(size, 'x');
    const auto start = std::chrono::steady_clock::now();
    const vyr::Digest digest = vyr::sha3_256(buffer);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("%zu %.3f %02x\n", size, seconds.count(), digest[0]);
    return 0;
}
