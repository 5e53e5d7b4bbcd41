#pragma once
// The two font sets of the interface, kept for the whole run: the default font and the fallback
// font that covers Cyrillic and Slovak, each with its text materials.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Font.h"

class FontAssetDatabase : public engine::Component {
public:
    engine::FontRef fontDefault;
    engine::FontRef fontCallback;
    std::vector<std::string> defaultMaterials;
    std::vector<std::string> callbackMaterials;

    static FontAssetDatabase* Instance() { return _instance.Get(); }

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<FontAssetDatabase> _instance;
};
