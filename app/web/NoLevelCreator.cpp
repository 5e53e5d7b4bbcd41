// The player's page carries no authoring tools: the level creator (and its Dear ImGui panels)
// stays a desktop program. Asking for it in the browser shows an empty scene with one line.
#include "engine/core/Log.h"

#include "game/Creator/LevelCreatorScene.h"

void RegisterLevelCreatorScene()
{
    engine::Log::Error("The level creator is a desktop tool: run 'crate-sort creator' there");
}

void SetLevelCreatorStartLevel(int)
{
}

void ForgetLevelCreatorSession()
{
}
