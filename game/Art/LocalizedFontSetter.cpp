/*
 * Keeps one label in step with the current language. Awake subscribes to language changes and runs
 * OnLanguageChanged once for the language already set; each later change translates the key again
 * and picks the matching font. The label is reached through TextLabel, and without a Text
 * component the setters do nothing.
 */
#include "game/Art/LocalizedFontSetter.h"

#include "engine/core/GameObject.h"
#include "engine/data/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "game/Art/FontAssetDatabase.h"

using namespace engine;

namespace {
// Languages whose letters the default font lacks.
bool UsesFallbackFont(const std::string& code)
{
    return code == "ru" || code == "sk";
}
} // namespace

FontRef LocalizedFontSetter::LanguageFont()
{
    FontAssetDatabase* db = FontAssetDatabase::Instance();
    if (!db) {
        return {};
    }
    return UsesFallbackFont(Localization::Main().CurrentLanguage()) ? db->fontCallback : db->fontDefault;
}

Text* LocalizedFontSetter::TextLabel()
{
    // A failed lookup is not remembered, so a Text added later is still found.
    if (!textLabel) {
        textLabel = gameObject->GetComponent<Text>();
    }
    return textLabel;
}

RectTransform* LocalizedFontSetter::rectTransform() const
{
    return gameObject->GetComponent<RectTransform>();
}

std::string LocalizedFontSetter::GetText()
{
    return TextLabel() ? TextLabel()->text : std::string();
}

void LocalizedFontSetter::SetText(const std::string& text)
{
    Text* label = TextLabel();
    if (!label) {
        return;
    }
    // Rich text is only switched on here, never off again by a later plain text.
    if (text.find("<sprite") != std::string::npos && !label->richText) {
        label->richText = true;
    }
    label->text = text;
}

Color LocalizedFontSetter::GetColor()
{
    return TextLabel() ? TextLabel()->color : Color::White();
}

void LocalizedFontSetter::SetColor(Color color)
{
    if (TextLabel()) {
        TextLabel()->color = color;
    }
}

void LocalizedFontSetter::Awake()
{
    _subscription = Localization::Main().SubscribeLanguageChanged([this] { OnLanguageChanged(); });
    OnLanguageChanged();
}

void LocalizedFontSetter::OnDestroy()
{
    // The callback holds `this`, so it must not outlive the component.
    Localization::Main().UnsubscribeLanguageChanged(_subscription);
    _subscription = 0;
}

void LocalizedFontSetter::OnLanguageChanged()
{
    Text* label = TextLabel();
    if (!label) {
        return;
    }
    Localization& loc = Localization::Main();
    SetText(localizedKey.empty() ? std::string() : loc.Translate(localizedKey));
    // The text is already set by now, so a label is translated even without font sets.
    FontAssetDatabase* db = FontAssetDatabase::Instance();
    if (!db) {
        return;
    }
    bool fallback = UsesFallbackFont(loc.CurrentLanguage());
    const FontRef& font = fallback ? db->fontCallback : db->fontDefault;
    const auto& materials = fallback ? db->callbackMaterials : db->defaultMaterials;
    // Compared before the font is overwritten. From "ru" to "sk" the font stays the same, and so
    // does a material set by other code.
    bool differed = label->font != font;
    label->font = font;
    if (differed && MaterialIndex >= 0 && MaterialIndex < static_cast<int>(materials.size())) {
        label->material = materials[MaterialIndex];
    }
}
