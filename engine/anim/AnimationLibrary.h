#pragma once
// Where animators get their clips and controllers: loaded once by name from the assets
// (anim/<name>.json, anim/controllers/<name>.json) or registered from code. A file that is
// missing or wrong gives one error line naming it, and stays unavailable until Clear().
#include <memory>
#include <string>

namespace engine {

class AnimationClip;
class AnimatorController;

class AnimationLibrary {
public:
    // Null when the clip cannot be had.
    static std::shared_ptr<const AnimationClip> Clip(const std::string& name);
    static std::shared_ptr<const AnimatorController> Controller(const std::string& name);

    // Clips and controllers made in code; they take the name over from any loaded file.
    static std::shared_ptr<const AnimationClip> AddClip(const std::string& name, AnimationClip clip);

    // Forgets everything, so files are read again (tests, a changed assets root).
    static void Clear();
};

} // namespace engine
