#pragma once
// Where the program keeps what is worth keeping but is not the player's progress (its log):
// $XDG_STATE_HOME/crate-sort, else ~/.local/state/crate-sort, as the XDG base directories ask.
#include <string>

namespace engine {

class StateDirectory {
public:
    // Empty when neither XDG_STATE_HOME (absolute) nor a home folder is known.
    static std::string Path();
};

} // namespace engine
