/*
 * Wraps the caller's action in a listener that owns it.
 */
#include "game/Hud/ClickButton.h"

#include "engine/core/GameObject.h"

#include "game/Audio/AudioManager.h"

engine::Button* ClickButton::Add(engine::Graphic* face, std::function<void()> onClick)
{
    auto* button = face->gameObject->AddComponent<engine::Button>();
    button->targetGraphic = face;
    button->onClick.AddListener([onClick = std::move(onClick)] {
        // Without an audio manager the press is silent, but `onClick` still runs, so it must hold
        // a function.
        if (AudioManager* audio = AudioManager::Instance()) {
            audio->PlayEffect(audio->buttonClickClip);
        }
        onClick();
    });
    return button;
}
