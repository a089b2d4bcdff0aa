#include <csignal>

#include "bin/run_driver.hpp"

int main(int argc, char** argv) {
    // A closed pipe then shows as a failed write instead of killing the process.
    std::signal(SIGPIPE, SIG_IGN);
    return vyr::run_command(argc, argv);
}
