#include "game/Startup/GamePreloader.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/Synth.h"
#include "engine/render/RenderPreload.h"

#include "game/Art/ArtLibrary.h"
#include "game/Art/ArtMaterials.h"
#include "game/Audio/AudioManager.h"
#include "game/Audio/GameSounds.h"
#include "game/Board/BoxTypes.h"
#include "game/Board/CatalogueLoader.h"

namespace {
// Samples a sound step renders before it gives the frame back: a millisecond or two.
constexpr size_t kSamplesPerStep = 150000;

double Now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

namespace {
using Steps = std::vector<std::function<bool()>>;
// Each good's ID and the name its goal icon is asked for by.
using Goods = std::vector<std::pair<std::string, std::string>>;

// Filled when the step runs, so the goods' step listed after it finds them.
void ListCatalogue(Steps& steps, const std::shared_ptr<Goods>& goods)
{
    steps.push_back([goods] {
        for (const ItemCategory& category : CatalogueLoader::Load()) {
            for (const ItemTemplate& t : category.templates) {
                if (t.item) {
                    goods->emplace_back(t.item->ID, t.item->icon.empty() ? t.item->ID : t.item->icon);
                }
            }
        }
        return true;
    });
}

// Sounds are synthesized a few notes a call; the music alone takes tens of milliseconds.
void ListSounds(Steps& steps)
{
    for (const std::string& name : AudioManager::ClipNames()) {
        auto job = std::make_shared<std::unique_ptr<engine::SynthJob>>();
        steps.push_back([name, job] {
            ArtLibrary& art = ArtLibrary::Get();
            if (art.HasSound(name)) {
                return true;
            }
            if (!*job) {
                std::optional<engine::SynthRecipe> recipe = GameSounds::Recipe(name);
                if (!recipe) {
                    return true;
                }
                *job = std::make_unique<engine::SynthJob>(std::move(*recipe));
            }
            if (!(*job)->Step(kSamplesPerStep)) {
                return false;
            }
            art.AddSound(name, (*job)->Finish());
            job->reset();
            return true;
        });
    }
}

// Every box type that has a body is drawn on some board.
void ListBoxes(Steps& steps)
{
    for (const BoxTypeRow& row : kBoxTypeRows) {
        if (!row.mesh) {
            continue;
        }
        steps.push_back([type = row.type] {
            ArtLibrary& art = ArtLibrary::Get();
            const auto& material = art.BoxMaterial(type);
            engine::RenderPreload::Add(art.BoxMesh(type), material);
            engine::RenderPreload::Add(art.LidMesh(type), material);
            return true;
        });
    }
}

void ListPlatformsAndShelf(Steps& steps)
{
    steps.push_back([] {
        ArtLibrary& art = ArtLibrary::Get();
        for (const auto& mesh : art.PlatformMeshes()) {
            engine::RenderPreload::Add(mesh, ArtMaterials::VertexLit());
        }
        engine::RenderPreload::Add(art.ShelfMesh(), ArtMaterials::VertexLit());
        return true;
    });
}

// The goods are known once the catalogue step ran. A call makes one good's mesh and material,
// the next its goal icon (drawn from the mesh, under the name the goal widget asks for). The
// icon stays on the CPU: the interface copies it into its sprite sheet when it first shows it,
// so a texture of its own on the GPU would only take memory.
void ListGoods(Steps& steps, const std::shared_ptr<Goods>& goods)
{
    auto next = std::make_shared<size_t>(0);
    steps.push_back([goods, next] {
        if (*next >= 2 * goods->size()) {
            return true;
        }
        ArtLibrary& art = ArtLibrary::Get();
        const auto& [id, icon] = (*goods)[*next / 2];
        if (*next % 2 == 0) {
            if (auto mesh = art.GoodMesh(id)) {
                engine::RenderPreload::Add(mesh, art.GoodMaterial(id));
            } else {
                ++*next; // no mesh, no icon
            }
        } else {
            art.GoodIcon(icon);
        }
        ++*next;
        return *next >= 2 * goods->size();
    });
}
} // namespace

void GamePreloader::List()
{
    _listed = true;
    auto goods = std::make_shared<Goods>();
    ListCatalogue(_steps, goods);
    ListSounds(_steps);
    ListBoxes(_steps);
    ListPlatformsAndShelf(_steps);
    ListGoods(_steps, goods);
}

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
