#pragma once
// An event's canonical signing message: the value its signatures sign.

#include <string_view>

#include "auth_events/event.hpp"
#include "auth_events/json_value.hpp"
#include "brevane/sha3.hpp"

namespace vyr {

void write_kind_tag(JsonObject& object, std::string_view tag);

// The event's JSON form with "signature" set to the empty text.
JsonObject event_signing_object(const AuthEvent& event);

// SHA3-256 of the canonical text of that object: 32 raw bytes.
Digest canonical_signing_message(const AuthEvent& event);

}  // namespace vyr
