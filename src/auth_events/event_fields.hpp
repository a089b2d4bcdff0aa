#pragma once
// The fields of the 21 event kinds, read from an event's buffered entries or
// elements once its tag has given the kind.

#include <cstddef>

#include "auth_events/event.hpp"
#include "auth_events/json_reader.hpp"

namespace vyr {

// The event of kind index `kind` from its object entries other than the tag.
Result<AuthEvent> read_event_entries(std::size_t kind, const BufferedEntries& entries);

// The event of kind index `kind` from its array elements after the tag.
Result<AuthEvent> read_event_elements(std::size_t kind, const BufferedArray& elements);

}  // namespace vyr
