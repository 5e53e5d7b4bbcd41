#pragma once
// Put on every localized label: shows the translation of its key in the current language and
// switches the label to the font set that covers that language.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Font.h"

namespace engine {
class RectTransform;
class Text;
} // namespace engine

class LocalizedFontSetter : public engine::Component {
public:
    std::string localizedKey;
    int MaterialIndex = 0;

    engine::Text* TextLabel();
    engine::RectTransform* rectTransform() const;
    std::string GetText();
    // Turns rich text on when the text carries an inline sprite.
    void SetText(const std::string& text);
    engine::Color GetColor();
    void SetColor(engine::Color color);

    void Awake() override;
    void OnDestroy() override;

    // The font of the current language's set, for words the code sets itself; null before the
    // font sets exist.
    static engine::FontRef LanguageFont();

private:
    void OnLanguageChanged();
    engine::Text* textLabel = nullptr; // on this same object, so it lives as long as we do
    int _subscription = 0;
};
