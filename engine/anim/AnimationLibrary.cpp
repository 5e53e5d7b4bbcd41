/*
 * Keeps one shared, read-only copy of each clip and controller under its name, in two maps that
 * live as function statics. A lookup returns the stored entry; on the first request it loads and
 * parses the file and stores the outcome, even a null one. AddClip puts clips made in code into
 * the same map, so Clip finds them without a file.
 */
#include "engine/anim/AnimationLibrary.h"

#include <map>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/data/Assets.h"

namespace engine {

namespace {
// A null entry remembers a failed load, so a bad file is reported once and not re-read every frame.
std::map<std::string, std::shared_ptr<const AnimationClip>>& Clips()
{
    static std::map<std::string, std::shared_ptr<const AnimationClip>> clips;
    return clips;
}

std::map<std::string, std::shared_ptr<const AnimatorController>>& Controllers()
{
    static std::map<std::string, std::shared_ptr<const AnimatorController>> controllers;
    return controllers;
}

// Loads assets/<folder><name>.json through the assets loader, which reports failures with the path.
template <class T> std::shared_ptr<const T> Load(const std::string& asset, const std::string& name)
{
    // The validator can return only success or an error, so the parsed object leaves through this
    // optional, which stays empty when FromJson fails.
    std::optional<T> parsed;
    auto validator = [&](const Json& json) -> Result<void> {
        Result<T> read = T::FromJson(json, name);
        if (!read) {
            return read.GetError();
        }
        parsed = *std::move(read);
        return {};
    };
    if (!Assets::LoadJson(asset, validator) || !parsed) {
        return nullptr;
    }
    return std::make_shared<const T>(std::move(*parsed));
}
} // namespace

std::shared_ptr<const AnimationClip> AnimationLibrary::Clip(const std::string& name)
{
    auto& clips = Clips();
    auto it = clips.find(name);
    if (it != clips.end()) {
        return it->second;
    }
    auto clip = Load<AnimationClip>("anim/" + name, name);
    clips[name] = clip;
    return clip;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::Controller(const std::string& name)
{
    auto& controllers = Controllers();
    auto it = controllers.find(name);
    if (it != controllers.end()) {
        return it->second;
    }
    auto controller = Load<AnimatorController>("anim/controllers/" + name, name);
    controllers[name] = controller;
    return controller;
}

std::shared_ptr<const AnimationClip> AnimationLibrary::AddClip(const std::string& name, AnimationClip clip)
{
    if (clip.name.empty()) {
        clip.name = name;
    }
    auto shared = std::make_shared<const AnimationClip>(std::move(clip));
    // Replaces whatever the name held, a remembered failure included; holders of the old clip keep
    // it alive through their own pointer.
    Clips()[name] = shared;
    return shared;
}

void AnimationLibrary::Clear()
{
    // Remembered failures go too, so the next request tries the file again, while clips from
    // AddClip have to be added anew.
    Clips().clear();
    Controllers().clear();
}

} // namespace engine
