#include "brevane/sha3.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "brevane/hex.hpp"

namespace vyr {
namespace {

TEST(Sha3_256, Fips202KnownAnswers) {
    EXPECT_EQ(hex_lower(sha3_256("")), "a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a");
    EXPECT_EQ(hex_lower(sha3_256("abc")), "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532");
}

// The 200-byte message of 0xA3 from the NIST SHA-3 examples spans two 136-byte blocks.
const std::string kA3Message(200, '\xa3');

TEST(Sha3_256, MessageLongerThanOneBlock) {
    EXPECT_EQ(hex_lower(sha3_256(kA3Message)), "79f38adec5c20307a98ef76e8324afbfd46cfd81b22e3973c65fa1bd9de31787");
}

TEST(Sha3Stream, PiecesGiveTheDigestOfTheirConcatenation) {
    EXPECT_EQ(hex_lower(Sha3Stream().finish()), "a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a");
    // The same 200 bytes in pieces that straddle the 136-byte block, an empty one included.
    const std::string_view message = std::string_view(kA3Message);
    Sha3Stream stream;
    stream.absorb(message.substr(0, 1));
    stream.absorb("");
    stream.absorb(message.substr(1, 134));
    stream.absorb(message.substr(135, 2));
    stream.absorb(message.substr(137));
    EXPECT_EQ(hex_lower(stream.finish()), "79f38adec5c20307a98ef76e8324afbfd46cfd81b22e3973c65fa1bd9de31787");
}

TEST(Sha3Stream, ACopyGoesOnFromTheSamePointOnItsOwn) {
    Sha3Stream original;
    original.absorb("a");
    Sha3Stream copy(original);
    original.absorb("bc");
    copy.absorb("b");
    EXPECT_EQ(hex_lower(original.finish()), "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532");
    EXPECT_EQ(copy.finish(), sha3_256("ab"));
}

}  // namespace
}  // namespace vyr
