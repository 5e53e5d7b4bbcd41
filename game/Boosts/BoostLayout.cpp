/*
 * Builds the boost buttons from the rows of kBoostTypeRows and keeps them placed and scaled along
 * their bar. BuildBoostBar settles on a container, hangs the shared note on its canvas, adds a
 * button per row and ends by arranging them and attaching the component that scales them later.
 * Arranging and scaling hold no list of buttons: they look each one up under the bar by
 * BoostButtonName, the name it was created with. Position is set through anchors and size through
 * the local scale, so neither step disturbs the other.
 */
#include "game/Boosts/BoostLayout.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/ui/UI.h"

#include "game/Art/ArtMaterials.h"
#include "game/Art/UiSprites.h"
#include "game/Boosts/Boost.h"
#include "game/Boosts/BoostBarFit.h"
#include "game/Boosts/BoostTypes.h"
#include "game/Hud/PlayerSettings.h"

using namespace engine;

namespace {

// Both anchors are the same point of the parent, so the size delta is the element's whole size and
// the position is an offset from that point.
RectTransform* Element(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size)
{
    auto* rect = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

// A picture that never catches the pointer, so presses reach the button beneath it.
Image* Picture(const std::string& name, Transform* parent, const char* sprite, Vector2 anchor, Vector2 size)
{
    auto* image = Element(name, parent, anchor, {}, size)->gameObject->AddComponent<Image>();
    image->sprite = sprite;
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

// The text's rectangle stretches over its parent, so the parent's size sets the room it has.
Text* Label(const std::string& name, Transform* parent, const std::string& text, float size)
{
    auto* rect = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rect->Stretch();
    auto* label = rect->gameObject->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->outlineWidth = 0.15f;
    return label;
}

// Searches depth first: a child is tested before its own children, and a whole branch before the
// next sibling. The first match wins, and the root itself is not tested.
Transform* FindNamed(Transform* root, const std::string& name)
{
    for (int i = 0; i < root->ChildCount(); ++i) {
        Transform* child = root->GetChild(i);
        if (child->gameObject->name == name) {
            return child;
        }
        if (Transform* deeper = FindNamed(child, name)) {
            return deeper;
        }
    }
    return nullptr;
}

Transform* OwnBar()
{
    GameObject* canvasObject = GameObject::Create(BoostLayout::kOwnCanvas);
    canvasObject->layer = LayerMask::NameToLayer("UI");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
    canvasObject->AddComponent<Canvas>()->sortingOrder = 10;
    auto* bar = GameObject::Create(BoostLayout::kBoostBar, canvasObject->transform)->AddComponent<RectTransform>();
    // Anchored across the whole bottom edge with equal y anchors, the bar is read as a row by the
    // column test below. The pivot on its lower side makes the height reach up from the edge.
    bar->SetAnchors({0, 0}, {1, 0});
    bar->SetPivot({0.5f, 0});
    bar->SetSizeDelta({0, BoostLayout::kOwnBarHeight});
    bar->SetAnchoredPosition({0, 0});
    return bar->transform;
}

// A flat black card under the board; its alpha rises while the bomb is aimed.
GameObject* DarkCard()
{
    GameObject* card = GameObject::Create("BombDark");
    // The quad is turned a quarter about x to lie flat.
    card->transform->SetRotation(Quaternion::Euler(90, 0, 0));
    card->transform->SetLocalScale(Vector3(40, 40, 1));
    card->AddComponent<MeshFilter>(Primitives::Quad());
    // Alpha starts at 0, so the card is in the scene from the start yet unseen until the aiming
    // raises it.
    auto material = std::make_shared<Material>("BombDark", Color(0, 0, 0, 0));
    material->blendMode = BlendMode::Transparent;
    material->unlit = true;
    // Drawn from both sides, the card shows whichever way the turn leaves its face.
    material->doubleSided = true;
    auto* renderer = card->AddComponent<MeshRenderer>(material);
    renderer->castShadows = false;
    renderer->receiveShadows = false;
    return card;
}

// A single burst that does not loop: the steady rate is 0, so the particles all come from the one
// burst at time 0. World space keeps those already thrown in place if the effect object moves. It
// is returned active, and the caller hides it.
GameObject* Explosion()
{
    GameObject* effect = GameObject::Create("BombExplosion");
    auto* burst = effect->AddComponent<ParticleSystem>();
    burst->main.duration = 0.8f;
    burst->main.loop = false;
    burst->main.startLifetime = {0.5f, 0.9f};
    burst->main.startSpeed = {3.0f, 6.0f};
    burst->main.startSize = {0.15f, 0.35f};
    burst->main.startColor = Color::Hex("#FFD54F");
    burst->main.startColor2 = Color::Hex("#FF7043");
    burst->main.gravityModifier = 0.5f;
    burst->main.simulationSpace = ParticleSystemSimulationSpace::World;
    burst->emission.rateOverTime = 0;
    burst->emission.bursts = {{0, PlayerSettings::Particles(40)}};
    burst->shape.shapeType = ParticleSystemShapeType::Hemisphere;
    burst->shape.radius = 0.4f;
    burst->sizeOverLifetime.enabled = true;
    burst->colorOverLifetime.enabled = true;
    burst->material = ArtMaterials::GlowParticle();
    return effect;
}

// The note a press without a charge shows, shared by the buttons: a dark strip across the lower
// middle of the screen, above the shelf in portrait and over the board's foot in landscape, that
// never catches the pointer.
GameObject* NoChargeNote(Transform* bar)
{
    Transform* root = bar;
    // Climbs to the nearest ancestor with a Canvas, or to the topmost object when there is none,
    // so the note is placed by the screen and not by the bar.
    while (root->Parent() && !root->gameObject->GetComponent<Canvas>()) {
        root = root->Parent();
    }
    Image* strip = Picture("NoChargeNote", root, "panel", {0.5f, 0.3f}, {900, 130});
    strip->type = ImageType::Sliced;
    // Picture keeps the sprite's aspect; that is turned off here so the sliced panel fills the
    // whole strip.
    strip->preserveAspect = false;
    strip->color = Color(0.1f, 0.12f, 0.18f, 0.88f);
    Text* text = Label("Text", strip->transform, "", 50);
    text->bestFit = true;
    text->minFontSize = 24;
    strip->gameObject->SetActive(false);
    return strip->gameObject;
}

// Creates the button with its parts as children and fills in the Boost's references to them. The
// order of creation matters, as later siblings draw over earlier ones: the icon, the charge badge,
// the veil that greys them, then the padlock and the level tag.
Boost* BuildButton(const BoostTypeRow& look, Transform* bar)
{
    float size = BoostLayout::kButtonSize;
    RectTransform* rect = Element(BoostButtonName(look), bar, {0.5f, 0.5f}, {}, {size, size});
    GameObject* go = rect->gameObject;
    auto* face = go->AddComponent<Image>();
    face->sprite = "button";
    face->type = ImageType::Sliced;
    face->color = Color::Hex(look.colour);
    auto* button = go->AddComponent<Button>();
    button->targetGraphic = face;

    Picture("Icon", rect->transform, look.icon, {0.5f, 0.5f}, {size * 0.7f, size * 0.7f});

    auto* boost = go->AddComponent<Boost>();
    boost->boostType = look.type;
    boost->levelToUnlock = look.unlockLevel;
    boost->button = button;

    // The charges, on a round badge in the upper left corner of an unlocked button (the right one meets the screen's
    // edge in the landscape column).
    Image* countBadge = Picture("Count", rect->transform, "circle", {0.16f, 0.84f}, {88, 88});
    countBadge->color = Color::Hex("#2C3E50");
    boost->countBadge = countBadge;
    boost->countText = Label("Text", countBadge->transform, "", 52);

    // Locked: the button greys over, a padlock stands on it and a tag tells the level that
    // unlocks it.
    Image* veil = Picture("LockVeil", rect->transform, "button", {0.5f, 0.5f}, {size, size});
    veil->type = ImageType::Sliced;
    veil->preserveAspect = false;
    veil->color = Color(0.12f, 0.12f, 0.16f, 0.72f);
    boost->lockImg = veil;
    Image* padlock = Picture("Lock", rect->transform, "lock", {0.5f, 0.5f}, {size * 0.5f, size * 0.5f});
    // The padlock is raised to leave room for the tag at the button's foot: 0.12 of 220 is 26.4
    // units up, while the tag's anchor point lies 39.6 above the lower edge.
    padlock->Rect()->SetAnchoredPosition({0, size * 0.12f});
    boost->lockBadge = padlock;
    auto* tag = Element("UnlockLevel", rect->transform, {0.5f, 0}, {0, size * 0.18f}, {size * 0.8f, size * 0.26f});
    Text* unlock = Label("Text", tag->transform, "", 40);
    unlock->bestFit = true;
    unlock->minFontSize = 22;
    boost->lockText = unlock;

    // The listener holds a Ref and tests it at each click, so a press that finds no boost behind
    // it does nothing.
    Ref<Boost> target(boost);
    button->onClick.AddListener([target] {
        if (target) {
            target->ClickBoost();
        }
    });
    return boost;
}

} // namespace

std::string BoostButtonName(const BoostTypeRow& row)
{
    return std::string(row.name) + "Boost";
}

// Half of what the span leaves over is the margin at the start, and the half cell added to the
// index gives the cell's centre. With two buttons a cell is 0.45, so they sit at 0.05 + 0.225 =
// 0.275 and at 0.725. The count must be at least 1, as it divides the span.
float BoostButtonAlong(size_t index, size_t count)
{
    double cell = BoostLayout::kButtonSpan / static_cast<double>(count);
    return static_cast<float>((1 - BoostLayout::kButtonSpan) / 2 + (static_cast<double>(index) + 0.5) * cell);
}

// A bar with no length yet, or no buttons, gives full size. Otherwise the cell less the gap is
// compared with the button: with three buttons, a bar of 600 has cells of 180, and (180 - 8) / 220
// gives about 0.78. From a length of 760 on, the upper limit holds the scale at 1. The lower limit
// keeps it above zero when a cell is narrower than the gap.
float ButtonScale(float barLength, size_t count)
{
    if (barLength <= 0 || count == 0) {
        return 1;
    }
    float cell = barLength * static_cast<float>(BoostLayout::kButtonSpan) / static_cast<float>(count);
    return std::clamp((cell - BoostLayout::kButtonGap) / BoostLayout::kButtonSize, 0.1f, 1.0f);
}

Transform* FindBoostBar()
{
    GameObject* hud = GameObject::Find(BoostLayout::kHudCanvas);
    // An object of that name without a Canvas does not count as the HUD, and the caller then falls
    // back on its own canvas.
    if (!hud || !hud->GetComponent<Canvas>()) {
        return nullptr;
    }
    return FindNamed(hud->transform, BoostLayout::kBoostBar);
}

Transform* BuildBoostBar(Transform* boostBar)
{
    // Buttons take pointer presses through the interface's input.
    UISystem::Install();
    if (!boostBar) {
        boostBar = FindBoostBar();
    }
    if (!boostBar) {
        boostBar = OwnBar();
    }
    GameObject* note = NoChargeNote(boostBar);
    for (const BoostTypeRow& look : kBoostTypeRows) {
        Boost* boost = BuildButton(look, boostBar);
        boost->noChargeNote = note;
        // The note is already inactive here, so the search has to include inactive objects to find
        // its text.
        boost->noChargeText = note->GetComponentInChildren<Text>(true);
        // A row without a land effect is not aimed and needs none of the parts below.
        if (!look.land) {
            continue;
        }
        // Centred on the button with no offset, the picture starts at the resting place that Boost
        // expects. The dark card and the explosion get no parent, as they belong to the 3D scene
        // and not to the interface.
        Image* bomb = Picture("BombImage", boost->transform, look.icon, {0.5f, 0.5f}, {130, 130});
        boost->bombImg = bomb->gameObject;
        boost->darkImg = DarkCard()->GetComponent<MeshRenderer>();
        GameObject* explosion = Explosion();
        explosion->SetActive(false);
        boost->bombParticle = explosion;
    }
    // This has to follow the loop: every button was created at the bar's centre and is found by
    // name only once it exists.
    ArrangeBoostButtons(boostBar);
    // A bar that already carries the fitter keeps it, so there is never a second one added here.
    if (!boostBar->gameObject->GetComponent<BoostBarFit>()) {
        boostBar->gameObject->AddComponent<BoostBarFit>();
    }
    return boostBar;
}

// Sets anchors as fractions of the bar, so the buttons keep their places when its length changes
// without another call. A missing button is skipped, but its index still counts, which leaves its
// cell empty and the others where they were.
void ArrangeBoostButtons(Transform* boostBar)
{
    auto* bar = boostBar ? boostBar->gameObject->GetComponent<RectTransform>() : nullptr;
    if (!bar) {
        return;
    }
    // A bar stretched up the screen is a column.
    const bool column = bar->AnchorMin().y != bar->AnchorMax().y;
    for (size_t i = 0; i < kBoostTypeRows.size(); ++i) {
        Transform* button = boostBar->Find(BoostButtonName(kBoostTypeRows[i]));
        auto* rect = button ? button->gameObject->GetComponent<RectTransform>() : nullptr;
        if (!rect) {
            continue;
        }
        // Along a row from the left, or down a column from the top.
        float along = BoostButtonAlong(i, kBoostTypeRows.size());
        // Anchors count upward from the bottom, so a column flips the fraction: the first of
        // three, at 0.2 along, gets y 0.8 and stands at the top.
        Vector2 anchor = column ? Vector2{0.5f, 1 - along} : Vector2{along, 0.5f};
        rect->SetAnchors(anchor, anchor);
        rect->SetAnchoredPosition({});
    }
}

// Measures the bar along the same axis that ArrangeBoostButtons uses and gives all its buttons one
// scale. The result is the measured length, not the scale, for the caller to compare with later;
// without a bar it is 1.
float FitBoostButtons(Transform* boostBar)
{
    auto* bar = boostBar ? boostBar->gameObject->GetComponent<RectTransform>() : nullptr;
    if (!bar) {
        return 1;
    }
    const bool column = bar->AnchorMin().y != bar->AnchorMax().y;
    const float length = column ? bar->Size().y : bar->Size().x;
    const float scale = ButtonScale(length, kBoostTypeRows.size());
    for (const BoostTypeRow& row : kBoostTypeRows) {
        if (Transform* button = boostBar->Find(BoostButtonName(row))) {
            button->SetLocalScale(Vector3(scale, scale, 1));
        }
    }
    return length;
}
