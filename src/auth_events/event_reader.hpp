#pragma once
// Reads one AuthEvent from JSON text, in its object or array form.

#include <cstddef>
#include <string_view>

#include "auth_events/event.hpp"
#include "auth_events/json_reader.hpp"

namespace vyr {

// Reads exactly one event value; on success the reader stands just after its
// closing bracket. Errors found after the event's text was read whole (its
// fields and nested records) carry no position: the array reader places them.
Result<AuthEvent> read_auth_event(JsonReader& reader);
// The same, read into `event` (which holds no meaning after an error), for a
// caller that keeps the event where it stands.
Status read_auth_event_into(JsonReader& reader, AuthEvent& event);

// With the reader before the tag value: reads it and returns the kind index.
Result<std::size_t> read_event_kind_tag(JsonReader& reader);

// "unknown variant `<tag>`, expected one of `grant`, ..." (no position).
ReadError unknown_event_kind_error(std::string_view tag);

}  // namespace vyr
