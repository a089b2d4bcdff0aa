#include "brevane/sha3.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace vyr {
namespace {

// Past the context's allocation, libcrypto fails only when it is broken (it
// finds no SHA3-256, say): nothing in the input leads there.
void require(int succeeded, const char* step) {
    if (succeeded == 1) return;
    std::fprintf(stderr, "SHA3-256 %s failed\n", step);
    std::abort();
}

// The digest, from a library that has read no configuration file: the system
// reads none of its own, and one could change how libcrypto serves.
const EVP_MD* sha3_256_md() {
    require(OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr), "library initialisation");
    return EVP_sha3_256();
}

// Running out of memory here ends the run as it does anywhere else.
EVP_MD_CTX* new_context() {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (context == nullptr) throw std::bad_alloc();
    return context;
}

}  // namespace

Digest sha3_256(std::string_view bytes) {
    Digest digest{};
    require(EVP_Digest(bytes.data(), bytes.size(), digest.data(), nullptr, sha3_256_md(), nullptr), "digest");
    return digest;
}

Sha3Stream::Sha3Stream() : context_(new_context()) {
    require(EVP_DigestInit_ex(context_, sha3_256_md(), nullptr), "initialisation");
}

Sha3Stream::Sha3Stream(const Sha3Stream& other) : context_(new_context()) {
    require(EVP_MD_CTX_copy_ex(context_, other.context_), "copy");
}

Sha3Stream::~Sha3Stream() { EVP_MD_CTX_free(context_); }

void Sha3Stream::absorb(std::string_view bytes) {
    require(EVP_DigestUpdate(context_, bytes.data(), bytes.size()), "update");
}

Digest Sha3Stream::finish() {
    Digest digest{};
    require(EVP_DigestFinal_ex(context_, digest.data(), nullptr), "finalisation");
    return digest;
}

}  // namespace vyr
