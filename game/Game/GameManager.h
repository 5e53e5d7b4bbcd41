#pragma once
// The one component that outlives scene loads: holds the item catalogue and the board templates,
// loads level records by number, and keeps the player's progress in the key-value store.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"

#include "game/Board/GridTemplates.h"
#include "game/Board/Item.h"
#include "game/Board/ItemTemplate.h"
#include "game/Boosts/BoostTypes.h"
#include "game/Game/Singleton.h"
#include "game/Level/LevelData.h"
#include "game/Tables/Enums.h"
#include "game/Tables/ItemCategory.h"

namespace engine {
class KeyValueStore;
class Localization;
} // namespace engine

class GameManager : public Singleton<GameManager> {
public:
    // The object copied for every new box.
    engine::Prefab boxTemplate;
    // Entry k holds the goods of kind k; entry 0 starts with the empty placeholder.
    std::vector<ItemCategory> itemCategories;
    int32_t maxItem = 4;
    // One board per size.
    std::vector<GridTemplates> gridTemplates;
    // The trail flown from a packed box to the goal panel.
    engine::Prefab starTrailParticle;
    int32_t maxLevel = 60;
    bool isDebug = false;
    bool Debug_ForcePlayTutorial = true;
    bool isSDKActive = false;
    bool isAnalyticsActive = false;
    // The level to play; -1 is the tutorial level.
    int32_t CurrentLevel = 0;
    bool playTutorial = true;
    // The charges of each boost, in the order of kBoostTypeRows.
    std::array<int32_t, BoostTypes::kCount> boostCounts{};
    // Empty until loaded.
    std::string language;
    // The last level has been won in this run of the game: the closing screen shows on it.
    bool allLevelsDone = false;

    static constexpr const char* kLevelAssetPrefix = "Levels/LevelData_";
    static constexpr const char* kTutorialAssetName = "Levels/Tutorial";

    // The game's scenes hold a manager made by this template: the scene values (maxLevel 60,
    // no debug mode, the tutorial decided by the store, SDK active) and the catalogue read from
    // assets. Boards and the box template are set by whoever builds them.
    static engine::Prefab Template();
    static void ApplySceneSettings(GameManager& manager);
    // Replaces the catalogue by assets/catalogue.json.
    void LoadCatalogue();

    // The templates of that kind (entry number `type`); empty for a kind the catalogue lacks.
    const std::vector<ItemTemplate>& GetItemsOfType(Item::ItemCategory type) const;
    // The board of that size; unset when there is none.
    engine::Prefab GetGrid(Enums::GridSize gridSize) const;
    // The ID of a good drawn from the kinds (a kind first, then one of its templates) that is
    // not among the excluded catalogue Items (by identity; unset entries exclude nothing).
    // Unset, with an error line, when no such good exists.
    std::optional<std::string> GetRandomItem(const std::vector<Item::ItemCategory>& levelDataItemsTypesInLevel,
                                             const std::vector<engine::Ref<Item>>& excludedItems) const;
    std::optional<std::string> GetRandomItem(const std::vector<Item::ItemCategory>& levelDataItemsTypesInLevel,
                                             const std::vector<Item*>& excludedItems) const;
    // The catalogue template's own Item with that ID, or null; shared, never to be changed.
    Item* GetItemByID(const std::string& itemID) const;
    // The template with that ID, or null: what a box copies to hold the good.
    const ItemTemplate* GetTemplateByID(const std::string& itemID) const;

    // Level records by asset name ("Levels/LevelData_12" for level 12). Unset when the asset is
    // missing or breaks the record format (one error line naming the file, field and reason).
    std::shared_ptr<LevelData> GetLevelData(int32_t currentLevel) const;
    std::shared_ptr<LevelData> GetTutorialData() const;
    // With a number, a record whose own "level" differs from it is refused too.
    std::shared_ptr<LevelData> LoadLevelAsset(const std::string& assetName,
                                              std::optional<int32_t> number = std::nullopt) const;
    // The record to play for a level number, so that progress made with a longer or shorter
    // level set never strands a player: the level's own record, else that of the highest level
    // below it that has one, else that of the lowest level above it up to maxLevel. `level`
    // becomes the number found; one debug line names the move. Unset when no level has one.
    std::shared_ptr<LevelData> GetPlayableLevelData(int32_t& level) const;
    static std::string LevelAssetName(int32_t level);

    // Stores CurrentLevel (-1 becomes 1) and flushes.
    void Save();
    // Marks the tutorial done in memory and in the store, and flushes.
    void SaveTutorial();

    // The store and localization service the game uses; the program's own unless replaced
    // (tests). Null goes back to the program's own.
    static engine::KeyValueStore& Store();
    static void SetStore(engine::KeyValueStore* store);
    static engine::Localization& LocalizationService();
    static void SetLocalization(engine::Localization* localization);

    // The charges of a boost; null for a number outside the enumeration.
    int32_t* BoostCount(Enums::Boosts boost);

protected:
    void Awake() override;

private:
    void Load();
    std::string GetSystemLanguage() const;
};
