#pragma once
// The program's folders under the XDG base directories: the state folder keeps what is worth
// keeping but is not the player's progress (its log), $XDG_STATE_HOME/crate-sort, else
// ~/.local/state/crate-sort; the data folder of the progress follows XDG_DATA_HOME the same way.
#include <string>

namespace engine {

class StateDirectory {
public:
    // Empty when neither XDG_STATE_HOME (absolute) nor a home folder is known.
    static std::string Path();
    // $<variable>/crate-sort when the variable holds an absolute path (relative values are
    // invalid by the base directories' own rules and ignored), else <home>/<underHome>/crate-sort;
    // empty when no home folder is known either.
    static std::string UnderBase(const char* variable, const char* underHome);
};

} // namespace engine
