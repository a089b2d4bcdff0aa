#pragma once
// The fields of the 21 event kinds, read straight from an event's text once
// its tag has given the kind.

#include <cstddef>

#include "auth_events/event.hpp"
#include "auth_events/json_reader.hpp"
#include "auth_events/record_reading.hpp"

namespace vyr {

// Reads `event`, of kind index `kind`, from its object's entries, with the reader
// inside the object (just after its "{" when `first`, else just after an
// entry), up to and with the closing "}". Keys that name no field of the kind
// go to `other`. Syntax errors, and those of `other`, come at once; the
// kind's field errors come after the "}", without a position.
Status read_event_entries(JsonReader& reader, std::size_t kind, bool first, OtherEntry other, AuthEvent& event);

// Reads `event`, of kind index `kind`, from its array elements after the tag, with
// the reader just after the tag, up to and with the closing "]".
Status read_event_elements(JsonReader& reader, std::size_t kind, AuthEvent& event);

}  // namespace vyr
