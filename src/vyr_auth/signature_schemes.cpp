#include "vyr_auth/signature_schemes.hpp"

// The PQClean headers are C without linkage guards; their names carry the
// scheme's prefix, so the three do not collide in one unit.
extern "C" {
#include "crypto_sign/falcon-512/clean/api.h"
#include "crypto_sign/ml-dsa-65/clean/api.h"
#include "crypto_sign/sphincs-sha2-128f-simple/clean/api.h"
}

namespace vyr {

namespace {

// The callers have checked the key's exact length, so every verify call reads
// only within the buffers; an empty signature is refused by each scheme's own
// length test before any byte of it is read.
bool ml_dsa_65_accepts(ByteSpan signature, ByteSpan message, ByteSpan public_key) {
    return PQCLEAN_MLDSA65_CLEAN_crypto_sign_verify_ctx(signature.data(), signature.size(), message.data(),
                                                        message.size(), nullptr, 0, public_key.data()) == 0;
}

bool falcon_512_accepts(ByteSpan signature, ByteSpan message, ByteSpan public_key) {
    return PQCLEAN_FALCON512_CLEAN_crypto_sign_verify(signature.data(), signature.size(), message.data(),
                                                      message.size(), public_key.data()) == 0;
}

bool sphincs_sha2_128f_accepts(ByteSpan signature, ByteSpan message, ByteSpan public_key) {
    return PQCLEAN_SPHINCSSHA2128FSIMPLE_CLEAN_crypto_sign_verify(signature.data(), signature.size(), message.data(),
                                                                  message.size(), public_key.data()) == 0;
}

// The lengths are the system's own; the library must agree, since its verify
// calls read exactly that many key bytes.
static_assert(PQCLEAN_MLDSA65_CLEAN_CRYPTO_PUBLICKEYBYTES == 1952 && PQCLEAN_MLDSA65_CLEAN_CRYPTO_BYTES == 3309);
static_assert(PQCLEAN_FALCON512_CLEAN_CRYPTO_PUBLICKEYBYTES == 897 &&
              PQCLEAN_FALCONPADDED512_CLEAN_CRYPTO_BYTES == 666);
static_assert(PQCLEAN_SPHINCSSHA2128FSIMPLE_CLEAN_CRYPTO_PUBLICKEYBYTES == 32 &&
              PQCLEAN_SPHINCSSHA2128FSIMPLE_CLEAN_CRYPTO_BYTES == 17088);

}  // namespace

const std::array<SignatureScheme, 3> kSignatureSchemes = {{
    {"ML-DSA-65", 1952, 3309, PqVerdict::dilithium_failed, ml_dsa_65_accepts},
    {"FALCON-512", 897, 666, PqVerdict::falcon_failed, falcon_512_accepts},
    {"SLH-DSA-SHA2-128f", 32, 17088, PqVerdict::sphincs_failed, sphincs_sha2_128f_accepts},
}};

}  // namespace vyr
