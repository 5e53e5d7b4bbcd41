/*
 * Fits a canvas's root rectangle to the screen and gathers the graphics below it. Enabling and
 * disabling a canvas keep a shared registry up to date, which All copies and sorts, while Graphics
 * walks the object tree afresh on each call. Refresh redoes the layout when the scale or screen
 * size differs from the last fit.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
std::vector<Canvas*>& Registry()
{
    static std::vector<Canvas*> canvases;
    return canvases;
}

// A parent's graphics go in before its children's, so children draw on top. An inactive object
// hides its whole subtree, while a disabled graphic hides just itself.
void CollectGraphics(Transform* t, std::vector<Graphic*>& out)
{
    GameObject* go = t->gameObject;
    if (!go->ActiveSelf() || go->IsDestroyPending()) {
        return;
    }
    for (auto& c : go->Components()) {
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->IsEnabled() && !g->IsDestroyPending()) {
            out.push_back(g);
        }
    }
    for (int i = 0; i < t->ChildCount(); ++i) {
        CollectGraphics(t->GetChild(i), out);
    }
}
} // namespace

void Canvas::Awake()
{
    // Refresh uses the rectangle without a null check, so it has to exist first.
    if (!gameObject->GetComponent<RectTransform>()) {
        gameObject->AddComponent<RectTransform>();
    }
    UISystem::Install();
    Refresh();
}

void Canvas::OnEnable()
{
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) {
        r.push_back(this);
    }
    Refresh();
}

void Canvas::OnDisable()
{
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void Canvas::Refresh()
{
    auto* scaler = gameObject->GetComponent<CanvasScaler>();
    float scale = scaler ? scaler->ScaleFor(Screen::width, Screen::height) : 1.0f;
    if (scale == _scaleFactor && Screen::width == _width && Screen::height == _height) {
        return;
    }
    _scaleFactor = scale;
    _width = Screen::width;
    _height = Screen::height;
    auto* rect = gameObject->GetComponent<RectTransform>();
    transform->SetParent(nullptr, false);
    transform->SetLocalScale({scale, scale, 1});
    transform->SetLocalRotation(Quaternion::Identity());
    transform->SetLocalPosition({Screen::width * 0.5f, Screen::height * 0.5f, 0});
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot({0.5f, 0.5f});
    // Dividing by the scale cancels the local scale: 1080 pixels at scale 0.5 make 2160 units,
    // which cover 1080 pixels again.
    rect->SetSizeDelta({Screen::width / scale, Screen::height / scale});
    // The root sits at the screen centre whatever the layout maths said.
    transform->SetLocalPosition({Screen::width * 0.5f, Screen::height * 0.5f, 0});
}

std::vector<Graphic*> Canvas::Graphics() const
{
    std::vector<Graphic*> out;
    CollectGraphics(transform, out);
    return out;
}

void Canvas::Graphics(std::vector<Graphic*>& out) const
{
    out.clear();
    CollectGraphics(transform, out);
}

std::vector<Canvas*> Canvas::All()
{
    std::vector<Canvas*> out;
    All(out);
    return out;
}

void Canvas::All(std::vector<Canvas*>& out)
{
    out = Registry();
    // Stable and without a buffer: there are only a few canvases.
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        size_t j = i;
        // The strict comparison leaves canvases of equal order in the order they were enabled.
        for (; j > 0 && out[j - 1]->sortingOrder > c->sortingOrder; --j) {
            out[j] = out[j - 1];
        }
        out[j] = c;
    }
}

} // namespace engine
