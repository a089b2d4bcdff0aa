// Reads and parses an events file the way the command does, and nothing more:
// the baseline that the whole run is measured against.
#include <cstdio>
#include <string>
#include <variant>

#include "bin/file_reading.hpp"
#include "bin/package_files.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: parse_only EVENTS_FILE\n");
        return 2;
    }
    auto bytes = vyr::read_whole_file(argv[1]);
    if (const auto* failure = std::get_if<vyr::FileReadFailure>(&bytes)) {
        std::fprintf(stderr, "cannot read: %s\n", failure->description.c_str());
        return 2;
    }
    const auto events = vyr::read_events(std::get<std::string>(bytes));
    if (!events.ok()) {
        std::fprintf(stderr, "%s\n", vyr::error_text(events.error()).c_str());
        return 2;
    }
    std::printf("%zu events\n", events.value().size());
    return 0;
}
