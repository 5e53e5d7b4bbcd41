#pragma once
// A canvas on a simulated screen and a UI renderer with its own sprite library, drawing into a
// list the tests read (no GL: the overlay list is what the back end would draw).
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "engine/app/EngineReset.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderOverlay.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIRenderer.h"

namespace uitest {

// The screen box around some vertices of a draw list.
inline engine::Rect BoundsOf(const std::vector<engine::OverlayVertex>& v, size_t first, size_t count)
{
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (size_t i = first; i < first + count && i < v.size(); ++i) {
        x0 = std::min(x0, v[i].position.x);
        y0 = std::min(y0, v[i].position.y);
        x1 = std::max(x1, v[i].position.x);
        y1 = std::max(y1, v[i].position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The box around the vertices a command draws.
inline engine::Rect BoundsOf(const engine::OverlayDrawList& list, const engine::OverlayCommand& c)
{
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
        engine::Vector2 p = list.Vertices()[list.Indices()[i]].position;
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

class UIRenderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::ResetEngine();
        // Atlases left by earlier tests would change which pixel sizes a frame draws at.
        engine::FontLibrary::Main().Clear();
        canvasObject = engine::GameObject::Create("Canvas");
        canvasObject->AddComponent<engine::RectTransform>();
        scaler = canvasObject->AddComponent<engine::CanvasScaler>();
        canvas = canvasObject->AddComponent<engine::Canvas>();
        renderer = std::make_unique<engine::UIRenderer>(sprites, engine::FontLibrary::Main());
    }
    void TearDown() override
    {
        renderer.reset();
        engine::ResetEngine();
    }
    void SetScreen(int w, int h)
    {
        engine::Screen::SetSize(w, h);
        canvas->Refresh();
    }
    engine::RectTransform* Element(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                                   engine::Vector2 pos, engine::Vector2 size)
    {
        engine::GameObject* go = engine::GameObject::Create(name, parent ? parent : canvasObject->transform);
        auto* r = go->AddComponent<engine::RectTransform>();
        r->SetAnchors(anchor, anchor);
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(pos);
        return r;
    }
    engine::Image* AddImage(engine::RectTransform* rect, const std::string& sprite = "",
                            engine::Color color = engine::Color::White())
    {
        auto* image = rect->gameObject->AddComponent<engine::Image>();
        image->sprite = sprite;
        image->color = color;
        return image;
    }
    engine::Text* AddText(engine::RectTransform* rect, const std::string& text, float size = 48)
    {
        auto* label = rect->gameObject->AddComponent<engine::Text>();
        label->text = text;
        label->fontSize = size;
        return label;
    }
    std::shared_ptr<engine::Texture2D> Picture(const std::string& name, int w, int h, float border = 0)
    {
        auto t = std::make_shared<engine::Texture2D>(w, h);
        t->name = name;
        sprites.Register(name, t, engine::SpriteBorder::All(border));
        return t;
    }
    // Where a registered sprite is drawn from: its sheet (or own texture) and its area in it.
    std::shared_ptr<const engine::Texture2D> TextureOf(const std::string& name) { return sprites.Find(name)->atlas; }
    engine::Rect UvOf(const std::string& name) { return sprites.Find(name)->uv; }
    // A point of the sprite, 0..1 across it, in its texture's coordinates.
    engine::Vector2 UvAt(const std::string& name, float u, float v)
    {
        engine::Rect r = UvOf(name);
        return {r.x + r.width * u, r.y + r.height * v};
    }
    // Draws a frame of the interface into `list`.
    const engine::OverlayDrawList& Draw()
    {
        list.Clear();
        renderer->DrawOverlay(list, engine::Screen::width, engine::Screen::height);
        return list;
    }

    engine::GameObject* canvasObject = nullptr;
    engine::CanvasScaler* scaler = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::SpriteLibrary sprites;
    std::unique_ptr<engine::UIRenderer> renderer;
    engine::OverlayDrawList list;
};

} // namespace uitest
