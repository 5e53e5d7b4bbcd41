#pragma once
// The pictures of the new-thing cards that no painted sprite shows: the obstacle boxes and the
// platforms, drawn from the board's own meshes when a card shows one.
#include <string>

class NewThingPictures {
public:
    static constexpr int kSize = 256;
    // Registers the picture under its name when it is one of these.
    static void Ensure(const std::string& name);
};
