// Compiled with the event model's own include folders: a header of its own layer is found.
#include "auth_events/event.hpp"

int reaching_down() { return static_cast<int>(vyr::kEventKindCount); }
