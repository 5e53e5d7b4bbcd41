/*
 * Each function gives Tween::To a getter and a setter that reach one property through a captured
 * raw pointer, plus the end value and duration. The pointer is not checked for null, and the
 * component has to stay alive for as long as the tween may call them.
 */
#pragma once
// Tweens of interface properties: colour, opacity, outline colour, size delta and anchored
// position. The component itself is the tween target, so Tween::Kill(component) stops them.
#include "engine/timing/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

struct UITween {
    static TweenHandle ColorTo(Graphic* g, Color to, float duration)
    {
        return Tween::To<Color>(
            g, [g] { return g->color; }, [g](Color c) { g->color = c; }, to, duration);
    }
    static TweenHandle Fade(Graphic* g, float alpha, float duration)
    {
        // Writes alpha alone, so red, green and blue can change meanwhile. ColorTo writes all
        // four, so both running on one graphic compete for alpha.
        return Tween::To<float>(
            g, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, duration);
    }
    static TweenHandle OutlineColor(Text* t, Color to, float duration)
    {
        return Tween::To<Color>(
            t, [t] { return t->outlineColor; }, [t](Color c) { t->outlineColor = c; }, to, duration);
    }
    static TweenHandle SizeDelta(RectTransform* r, Vector2 to, float duration)
    {
        return Tween::To<Vector2>(
            r, [r] { return r->SizeDelta(); }, [r](Vector2 v) { r->SetSizeDelta(v); }, to, duration);
    }
    static TweenHandle AnchoredPosition(RectTransform* r, Vector2 to, float duration)
    {
        return Tween::To<Vector2>(
            r, [r] { return r->AnchoredPosition(); }, [r](Vector2 v) { r->SetAnchoredPosition(v); }, to, duration);
    }
};

} // namespace engine
