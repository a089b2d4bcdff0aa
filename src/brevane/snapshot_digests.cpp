#include <string>

#include "brevane/astate.hpp"
#include "brevane/canonical_json.hpp"
#include "brevane/hex.hpp"
#include "brevane/sha3.hpp"
#include "brevane/snapshot_keys.hpp"

namespace vyr {

namespace {

std::string digest_text(const JsonObject& object) {
    return hex_lower(sha3_256(canonical_json(object)));
}

}  // namespace

std::string compute_signing_message(JsonObject snapshot) {
    snapshot.erase(std::string(kSignatureEnvelopeKey));
    snapshot.erase(std::string(kStateIdKey));
    return digest_text(snapshot);
}

std::string compute_state_id(JsonObject snapshot) {
    snapshot.insert_or_assign(std::string(kStateIdKey), JsonValue(std::string()));
    return digest_text(snapshot);
}

}  // namespace vyr
