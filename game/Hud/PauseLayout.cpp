#include "game/Hud/PauseLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

using engine::RectTransform;
using engine::Transform;
using engine::Vector2;

namespace {
constexpr int kResumeRow = 5;

bool CentreAnchored(const RectTransform& rect)
{
    const Vector2 min = rect.AnchorMin();
    const Vector2 max = rect.AnchorMax();
    return min.x == 0.5f && min.y == 0.5f && max.x == 0.5f && max.y == 0.5f;
}
} // namespace

void PauseLayout::Place(Transform* canvas, bool landscape)
{
    Transform* panelTransform = canvas ? canvas->Find("PauseScreen/Panel") : nullptr;
    auto* panel = panelTransform ? panelTransform->gameObject->GetComponent<RectTransform>() : nullptr;
    if (!panel) {
        return;
    }
    // The panel's height tells the step its rows stand at now, so placing twice changes nothing.
    const float step = (panel->SizeDelta().y - kMargin) / kRows;
    const float wanted = landscape ? kLandscapeStep : kPortraitStep;
    if (step <= 0) {
        return;
    }
    for (int i = 0; i < panelTransform->ChildCount(); ++i) {
        auto* rect = panelTransform->GetChild(i)->gameObject->GetComponent<RectTransform>();
        // Rows hang from the panel's centre; what hangs from an edge (below the panel) keeps its place.
        if (rect && CentreAnchored(*rect)) {
            Vector2 at = rect->AnchoredPosition();
            rect->SetAnchoredPosition({at.x, at.y * wanted / step});
        }
    }
    panel->SetSizeDelta({panel->SizeDelta().x, Height(wanted)});
    panel->SetAnchoredPosition({0, landscape ? 0 : -Y(kResumeRow)});
}
