// Reads and parses an events file the way the command does, and nothing more:
// the baseline that the whole run is measured against.
#include <cstdio>

#include "bin/package_files.hpp"
#include "package_input.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: parse_only EVENTS_FILE\n");
        return 2;
    }
    const auto events = read_package_file(argv[1], &vyr::read_events);
    if (!events) return 2;
    std::printf("%zu events\n", events->size());
    return 0;
}
