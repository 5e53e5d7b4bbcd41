#pragma once
// The few widget shapes the level map is made of: a rectangle, a picture, a label and a button,
// in the interface's look (white letters with a dark outline, rounded panels).
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
class Transform;
} // namespace engine

class MapWidgets {
public:
    static engine::RectTransform* Element(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                                          engine::Vector2 position, engine::Vector2 size);
    // A picture; `catches` makes it take presses, so nothing beneath it does.
    static engine::Image* Picture(engine::RectTransform* rect, const std::string& sprite, engine::Color color,
                                  bool catches = false);
    static engine::Image* Panel(engine::RectTransform* rect, engine::Color color, bool catches = true);
    // A label that shrinks to fit its rectangle.
    static engine::Text* Label(engine::RectTransform* rect, const std::string& text, float fontSize,
                               engine::Color color = engine::Color::White());
    // A label showing a term of the language table, following the language.
    static engine::Text* Localized(engine::RectTransform* rect, const std::string& key, float fontSize,
                                   engine::Color color = engine::Color::White());
    // A rounded button that plays the click sound and then `onClick`.
    static engine::Button* MakeButton(engine::RectTransform* rect, engine::Color color, std::function<void()> onClick);
    static std::string Translate(const std::string& key);
};
