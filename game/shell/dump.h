// The state dump of --dump-state.
#pragma once
#include <string>

namespace zel::game {

// Writes the game's state as JSON; false when the file cannot be written.
bool dump_state(const std::string& path);

}  // namespace zel::game
