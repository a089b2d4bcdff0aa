#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

// OpenSSL's digest context, declared here so that its header stays in sha3.cpp.
struct evp_md_ctx_st;

namespace vyr {

using Digest = std::array<std::uint8_t, 32>;

// Takes bytes handed over in pieces, in order.
using ByteSink = std::function<void(std::string_view)>;

// SHA3-256 (FIPS 202) of the bytes.
Digest sha3_256(std::string_view bytes);

// SHA3-256 of bytes absorbed in pieces: the digest of their concatenation,
// without holding it. A copy goes on from the same point, so that a beginning
// that two texts share is absorbed once.
class Sha3Stream {
public:
    Sha3Stream();
    Sha3Stream(const Sha3Stream& other);
    Sha3Stream& operator=(const Sha3Stream&) = delete;
    ~Sha3Stream();

    void absorb(std::string_view bytes);
    // The digest of everything absorbed; nothing may be absorbed after it.
    Digest finish();

private:
    evp_md_ctx_st* context_ = nullptr;
};

}  // namespace vyr
