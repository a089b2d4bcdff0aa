// Compiled with the event model's own include folders: a header of the replay,
// a layer above, must not be found.
#include "auth_events/event.hpp"
#include "brevane/astate.hpp"

int reaching_up() { return static_cast<int>(vyr::kEventKindCount); }
