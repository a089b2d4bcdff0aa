#include <csignal>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "bin/run_driver.hpp"

namespace {

constexpr const char* kOutOfMemory = "ERROR: out of memory\n";

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe then shows as a failed write instead of killing the process.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return vyr::run_command(argc, argv);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    // The report is written whole and last, so nothing of it has gone out yet.
    std::fputs(kOutOfMemory, stderr);
    return 2;
}
