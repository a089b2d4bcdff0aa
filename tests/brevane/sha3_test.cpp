#include "brevane/sha3.hpp"

#include <gtest/gtest.h>

#include <string>

#include "brevane/hex.hpp"

namespace vyr {
namespace {

TEST(Sha3_256, Fips202KnownAnswers) {
    EXPECT_EQ(hex_lower(sha3_256("")),
              "a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a");
    EXPECT_EQ(hex_lower(sha3_256("abc")),
              "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532");
}

TEST(Sha3_256, MessageLongerThanOneBlock) {
    // The 200-byte message of 0xA3 from the NIST SHA-3 examples spans two 136-byte blocks.
    const std::string message(200, '\xa3');
    EXPECT_EQ(hex_lower(sha3_256(message)),
              "79f38adec5c20307a98ef76e8324afbfd46cfd81b22e3973c65fa1bd9de31787");
}

}  // namespace
}  // namespace vyr
