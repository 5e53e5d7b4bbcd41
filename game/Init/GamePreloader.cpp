/*
 * Readies sounds, box, lid, platform and shelf meshes and the goods ahead of play, in small steps
 * that a caller can spread over many frames. The first Step call fills the list, and later calls
 * carry on from _next, which moves on only when a step returns true. The catalogue step must stay
 * ahead of the goods step, because it fills the id list they share.
 */
#include "game/Init/GamePreloader.h"

#include <chrono>
#include <memory>
#include <string>

#include "engine/render/RenderPreload.h"

#include "game/Art/ArtLibrary.h"
#include "game/Art/ArtMaterials.h"
#include "game/Gameplay/AudioManager.h"
#include "game/Gameplay/BoxTypes.h"
#include "game/Helpers/CatalogueLoader.h"

namespace {
// Seconds on a steady clock, so a change of the system's date cannot stretch or cut a budget.
double Now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

void GamePreloader::List()
{
    _listed = true;
    // Held by shared pointers because the steps run after List has returned.
    auto goods = std::make_shared<std::vector<std::string>>();
    _steps.push_back([goods] {
        for (const ItemCategory& category : CatalogueLoader::Load()) {
            for (const ItemTemplate& t : category.templates) {
                if (t.item) {
                    goods->push_back(t.item->ID);
                }
            }
        }
        return true;
    });
    // Sounds are synthesized: one a step.
    for (const std::string& name : AudioManager::ClipNames()) {
        _steps.push_back([name] {
            ArtLibrary::Get().Sound(name);
            return true;
        });
    }
    // Every box type that has a body is drawn on some board.
    for (const BoxTypeRow& row : kBoxTypeRows) {
        if (!row.mesh) {
            continue;
        }
        _steps.push_back([type = row.type] {
            ArtLibrary& art = ArtLibrary::Get();
            const auto& material = art.BoxMaterial(type);
            engine::RenderPreload::Add(art.BoxMesh(type), material);
            engine::RenderPreload::Add(art.LidMesh(type), material);
            return true;
        });
    }
    _steps.push_back([] {
        ArtLibrary& art = ArtLibrary::Get();
        for (const auto& mesh : art.PlatformMeshes()) {
            engine::RenderPreload::Add(mesh, ArtMaterials::VertexLit());
        }
        engine::RenderPreload::Add(art.ShelfMesh(), ArtMaterials::VertexLit());
        return true;
    });
    // The goods are known once the catalogue step ran: one good a call, its mesh and material,
    // then its goal icon (drawn from the mesh).
    auto nextGood = std::make_shared<size_t>(0);
    // With three goods the calls return false, false, true; an empty catalogue ends the step at
    // its first call.
    _steps.push_back([goods, nextGood] {
        if (*nextGood >= goods->size()) {
            return true;
        }
        ArtLibrary& art = ArtLibrary::Get();
        const std::string& id = (*goods)[(*nextGood)++];
        if (auto mesh = art.GoodMesh(id)) {
            engine::RenderPreload::Add(mesh, art.GoodMaterial(id));
            engine::RenderPreload::Add(art.GoodIcon(id));
        }
        return *nextGood >= goods->size();
    });
}

// Runs at least one step even on a zero budget, and may overrun, since time is checked only
// between steps. Returns false once nothing is left.
bool GamePreloader::Step(double budgetSeconds)
{
    if (!_listed) {
        List();
    }
    double end = Now() + budgetSeconds;
    do {
        if (_next >= _steps.size()) {
            return false;
        }
        if (_steps[_next]()) {
            ++_next;
        }
    } while (Now() < end);
    return _next < _steps.size();
}

void GamePreloader::RunAll()
{
    while (Step(1e9)) {
    }
}

float GamePreloader::Progress() const
{
    // Ten of forty steps give 0.25. All goods count as one step, so the figure stands still while
    // they are prepared.
    return _steps.empty() ? (_listed ? 1.0f : 0.0f) : static_cast<float>(_next) / static_cast<float>(_steps.size());
}
