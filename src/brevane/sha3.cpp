#include "brevane/sha3.hpp"

extern "C" {
#include <fips202.h>
}

namespace vyr {

Digest sha3_256(std::string_view bytes) {
    Digest digest{};
    ::sha3_256(digest.data(), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return digest;
}

Sha3Stream::Sha3Stream() {
    sha3_256incctx context;
    sha3_256_inc_init(&context);
    state_ = context.ctx;
}

Sha3Stream::Sha3Stream(const Sha3Stream& other) {
    const sha3_256incctx source{other.state_};
    sha3_256incctx context;
    sha3_256_inc_ctx_clone(&context, &source);
    state_ = context.ctx;
}

Sha3Stream::~Sha3Stream() {
    if (state_ == nullptr) return;
    sha3_256incctx context{state_};
    sha3_256_inc_ctx_release(&context);
}

void Sha3Stream::absorb(std::string_view bytes) {
    sha3_256incctx context{state_};
    sha3_256_inc_absorb(&context, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

Digest Sha3Stream::finish() {
    Digest digest{};
    sha3_256incctx context{state_};
    // Finalizing also releases the state.
    sha3_256_inc_finalize(digest.data(), &context);
    state_ = nullptr;
    return digest;
}

}  // namespace vyr
