#pragma once
// The settings panel's Export and Import where the platform lets the player download and pick
// files (the browser): Export offers the progress file, Import reads the picked one and, when it
// is accepted whole, starts the game afresh on it; a refused file leaves the progress as it was
// and the panel says why in one line.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
class Transform;
} // namespace engine

class ProgressTransfer : public engine::Component {
public:
    static constexpr const char* kFileName = "crate-sort-progress.json";

    engine::Ref<engine::Text> status;

    // Adds the two buttons and the status line under the panel; nothing where files cannot be
    // handed over.
    static void AddButtons(engine::Transform* panel);

    void Export();
    void Import();
    void Update() override;
    // Takes a picked file's text (what Update does with the file the player picked).
    bool ImportText(const std::string& text);
};
