/*
 * Holds the game's settings, catalogue of goods and saved progress, and hands out level records
 * and goods. ApplySceneSettings fills the settings and the catalogue; Awake loads progress from
 * the store and settles whether the tutorial or a numbered level comes next. Level records are
 * read from assets on request and checked against the catalogue, so it must be loaded before they
 * are. Progress goes back through Save and SaveTutorial, which write separate keys. A CurrentLevel
 * of -1 stands for the tutorial.
 */
#include "game/Game/GameManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Printable.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/KeyValueStore.h"
#include "engine/data/Localization.h"

#include "game/Board/CatalogueLoader.h"
#include "game/Level/LevelManager.h"
#include "game/Tables/EnumNames.h"
#include "game/Tables/StoreKeys.h"

namespace {
// Both overrides are borrowed: nothing here deletes them, so whoever sets one keeps it alive until
// it is set back to null.
engine::KeyValueStore* storeOverride = nullptr;
engine::Localization* localizationOverride = nullptr;

std::string TrueFalse(bool value)
{
    return value ? "True" : "False";
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// GetItemsOfType returns a reference, so its empty answer has to be an object that outlives the
// call.
const std::vector<ItemTemplate>& NoTemplates()
{
    static const std::vector<ItemTemplate> none;
    return none;
}
} // namespace

engine::KeyValueStore& GameManager::Store()
{
    return storeOverride ? *storeOverride : engine::KeyValueStore::Main();
}

void GameManager::SetStore(engine::KeyValueStore* store)
{
    storeOverride = store;
}

engine::Localization& GameManager::LocalizationService()
{
    return localizationOverride ? *localizationOverride : engine::Localization::Main();
}

void GameManager::SetLocalization(engine::Localization* localization)
{
    localizationOverride = localization;
}

engine::Prefab GameManager::Template()
{
    return engine::Prefab("GameManager",
                          [](engine::GameObject& root) { ApplySceneSettings(*root.AddComponent<GameManager>()); });
}

void GameManager::ApplySceneSettings(GameManager& manager)
{
    manager.maxLevel = 60;
    manager.isDebug = false;
    manager.Debug_ForcePlayTutorial = false;
    manager.isSDKActive = true;
    manager.isAnalyticsActive = false;
    manager.maxItem = 4;
    manager.LoadCatalogue();
}

void GameManager::LoadCatalogue()
{
    // Replaces the whole list: references and pointers got from GetItemsOfType or GetTemplateByID
    // before a reload no longer hold.
    itemCategories = CatalogueLoader::Load();
}

void GameManager::Awake()
{
    Singleton<GameManager>::Awake();
    // Load comes first because it sets playTutorial and CurrentLevel, which the choice below reads
    // and may override.
    Load();
    engine::Log::Debug("Tutorial: " + TrueFalse(playTutorial));
    if (Debug_ForcePlayTutorial || playTutorial) {
        CurrentLevel = -1;
        playTutorial = true;
    } else if (CurrentLevel == -1) {
        // The tutorial is done but the game ended before the move to level 1 was stored:
        // the player goes on at level 1 instead of meeting the tutorial board again.
        CurrentLevel = 1;
    }
    // In debug mode the level controller's scene level wins.
    if (isDebug) {
        if (LevelManager* controller = LevelManager::Instance()) {
            CurrentLevel = controller->currentLevel;
        }
    }
    engine::DontDestroyOnLoad(gameObject);
}

int32_t* GameManager::BoostCount(Enums::Boosts boost)
{
    // Null for a boost without an index, so a caller has to test the result unless its type is
    // sure to have one, as Load expects of the table's rows.
    std::optional<size_t> index = BoostTypes::Index(boost);
    return index ? &boostCounts[*index] : nullptr;
}

void GameManager::Load()
{
    engine::KeyValueStore& store = Store();
    // Any stored number but 1 means the tutorial is done; SaveTutorial writes 0.
    playTutorial = store.GetInt(StoreKeys::kTutorial, StoreKeys::kTutorialDefault) == 1;
    engine::Log::Debug("Tutorial load: " + TrueFalse(playTutorial));
    CurrentLevel = store.GetInt(StoreKeys::kCurrentLevel, StoreKeys::kCurrentLevelDefault);
    for (const BoostTypeRow& row : kBoostTypeRows) {
        const int stored = store.GetInt(row.storeKey, StoreKeys::kBoostDefault);
        *BoostCount(row.type) = std::clamp(stored, 0, StoreKeys::kMaxBoostCount);
        // Only the count in memory is clamped: a stored -3 reads as 0 but stays -3 in the store,
        // and the error comes again at the next load until something writes the key.
        if (stored != *BoostCount(row.type)) {
            engine::Log::Error(std::string(row.storeKey) + " " + std::to_string(stored) +
                               " in the store is outside 0 to " + std::to_string(StoreKeys::kMaxBoostCount) +
                               "; reading " + std::to_string(*BoostCount(row.type)));
        }
    }
    language = store.GetString(StoreKeys::kLanguage, StoreKeys::kLanguageDefault);
    // The default value doubles as the mark for no language chosen yet. Once another value is
    // stored, a later change of the device's language no longer alters it.
    if (language == StoreKeys::kLanguageDefault) {
        language = GetSystemLanguage();
        store.SetString(StoreKeys::kLanguage, language);
    }
    engine::Localization& localization = LocalizationService();
    // An empty language list says nothing about the stored code, so the player's choice is then
    // left alone.
    if (!localization.HasLanguage(language) && !localization.Languages().empty()) {
        // A stored code the table no longer has (or never had) would repeat its error at every
        // start: the device's language takes its place, told once.
        std::string replacement = GetSystemLanguage();
        engine::Log::Error("Unknown stored language \"" + engine::Printable(language) + "\"; replaced by \"" +
                           replacement + "\"");
        language = replacement;
        store.SetString(StoreKeys::kLanguage, language);
    }
    localization.SetLanguage(language);
}

std::string GameManager::GetSystemLanguage() const
{
    engine::Localization& localization = LocalizationService();
    std::string wanted = engine::Localization::LanguageOfLocale(engine::Localization::LocaleFromEnvironment());
    if (!wanted.empty() && !localization.Languages().empty()) {
        // The service falls back to its first language when it has none for the device; only a
        // real match counts here, a region variant ("pt-br" for "pt") included.
        std::string code = localization.DeviceLanguage();
        // Cuts the region off at the first dash or underscore: "pt-br" gives "pt". A code with
        // neither gives npos, and substr then keeps it whole.
        std::string base = Lower(code.substr(0, code.find_first_of("-_")));
        if (base == Lower(wanted)) {
            return code;
        }
    }
    return "en";
}

const std::vector<ItemTemplate>& GameManager::GetItemsOfType(Item::ItemCategory type) const
{
    auto k = static_cast<size_t>(type);
    if (static_cast<int32_t>(type) < 0 || k >= itemCategories.size()) {
        return NoTemplates();
    }
    return itemCategories[k].templates;
}

engine::Prefab GameManager::GetGrid(Enums::GridSize gridSize) const
{
    for (const GridTemplates& entry : gridTemplates) {
        if (entry.size == gridSize) {
            return entry.gridTemplate;
        }
    }
    return {};
}

std::optional<std::string> GameManager::GetRandomItem(const std::vector<Item::ItemCategory>& levelDataItemsTypesInLevel,
                                                      const std::vector<engine::Ref<Item>>& excludedItems) const
{
    std::vector<Item*> excluded;
    excluded.reserve(excludedItems.size());
    for (const engine::Ref<Item>& item : excludedItems) {
        excluded.push_back(item.Get());
    }
    return GetRandomItem(levelDataItemsTypesInLevel, excluded);
}

std::optional<std::string> GameManager::GetRandomItem(const std::vector<Item::ItemCategory>& levelDataItemsTypesInLevel,
                                                      const std::vector<Item*>& excludedItems) const
{
    const std::vector<Item::ItemCategory>& kinds = levelDataItemsTypesInLevel;
    // Goods are compared by address, not by ID, so the list must hold the catalogue's own items; a
    // copy would exclude nothing.
    auto isExcluded = [&](const Item* item) {
        return std::find(excludedItems.begin(), excludedItems.end(), item) != excludedItems.end();
    };
    // The draws below repeat until they hit a good that is not excluded; make sure one exists.
    bool drawable = false;
    for (Item::ItemCategory kind : kinds) {
        for (const ItemTemplate& t : GetItemsOfType(kind)) {
            drawable = drawable || (t.item && !isExcluded(t.item.get()));
        }
    }
    if (!drawable) {
        std::string names;
        for (Item::ItemCategory kind : kinds) {
            names += (names.empty() ? "" : ", ") + EnumNames::Name(kind);
        }
        engine::Log::Error("GetRandomItem: no good left to draw from the kinds [" + names + "]");
        return std::nullopt;
    }
    while (true) {
        // The kind is drawn first and the good within it second, so goods of small kinds come up
        // more often: with kinds of 2 and 10 goods, none excluded and even draws, one of the first
        // has a 1 in 4 chance, one of the second 1 in 20.
        Item::ItemCategory kind = kinds[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(kinds.size())))];
        const std::vector<ItemTemplate>& templates = GetItemsOfType(kind);
        // The check above needs only one kind with a good, so another may still be empty, with
        // nothing to index.
        if (templates.empty()) {
            continue;
        }
        const ItemTemplate& t =
            templates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(templates.size())))];
        if (t.item && !isExcluded(t.item.get())) {
            return t.item->ID;
        }
    }
}

Item* GameManager::GetItemByID(const std::string& itemID) const
{
    const ItemTemplate* t = GetTemplateByID(itemID);
    return t ? t->item.get() : nullptr;
}

const ItemTemplate* GameManager::GetTemplateByID(const std::string& itemID) const
{
    // Walks the catalogue in order; if an ID is used twice, the first one found hides the other.
    for (const ItemCategory& entry : itemCategories) {
        for (const ItemTemplate& t : entry.templates) {
            if (t.item && t.item->ID == itemID) {
                return &t;
            }
        }
    }
    return nullptr;
}

std::string GameManager::LevelAssetName(int32_t level)
{
    // The daily generator looks up its design levels by this name as well, so a change here moves
    // both.
    return kLevelAssetPrefix + std::to_string(level);
}

std::shared_ptr<LevelData> GameManager::GetLevelData(int32_t currentLevel) const
{
    return LoadLevelAsset(LevelAssetName(currentLevel), currentLevel);
}

std::shared_ptr<LevelData> GameManager::GetTutorialData() const
{
    return LoadLevelAsset(kTutorialAssetName, LevelData::kTutorialLevel);
}

std::shared_ptr<LevelData> GameManager::GetPlayableLevelData(int32_t& level) const
{
    // A missing file is skipped without an error line; a file that is there but refused still
    // reports its fault before the search goes on.
    auto tryLevel = [&](int32_t n) -> std::shared_ptr<LevelData> {
        if (!engine::Assets::JsonExists(LevelAssetName(n))) {
            return nullptr;
        }
        return GetLevelData(n);
    };
    // The wanted level is tried even past maxLevel; only the search for a replacement is bounded.
    // `level` is written only when a replacement is found, so a null result leaves the caller's
    // number as it was.
    if (std::shared_ptr<LevelData> own = tryLevel(level)) {
        return own;
    }
    int32_t wanted = level;
    std::shared_ptr<LevelData> found;
    // Levels past maxLevel are never reached by moving on, so the search stays within it; the
    // bounds are taken before stepping past `wanted`, which may be any stored number.
    const int32_t below = wanted > maxLevel ? maxLevel : (wanted > 1 ? wanted - 1 : 0);
    // With maxLevel 60, a wanted 75 starts down from 60, 30 from 29, and 1 or less from 0, which
    // tries nothing. Lower levels come first, so a gap sends the player back before it sends them
    // ahead.
    for (int32_t n = below; n >= 1 && !found; --n) {
        if ((found = tryLevel(n))) {
            level = n;
        }
    }
    // With the same limit, 30 starts up from 31 and -5 from 1, while 60 or more starts at 61 and
    // tries nothing.
    const int32_t above = wanted < 1 ? 1 : (wanted < maxLevel ? wanted + 1 : maxLevel + 1);
    for (int32_t n = above; n <= maxLevel && !found; ++n) {
        if ((found = tryLevel(n))) {
            level = n;
        }
    }
    if (found) {
        engine::Log::Debug("Level " + std::to_string(wanted) + " has no record; playing level " +
                           std::to_string(level));
    }
    return found;
}

std::shared_ptr<LevelData> GameManager::LoadLevelAsset(const std::string& assetName,
                                                       std::optional<int32_t> number) const
{
    // Written by the lambda through its reference, and only after both the format and the number
    // are accepted; a refused file leaves it null.
    std::shared_ptr<LevelData> record;
    // The validator reads the record while checking it; the asset loader writes its refusal as
    // one error line naming the file.
    auto json = engine::Assets::LoadJson(assetName, [&](const engine::Json& json) -> engine::Result<void> {
        engine::Result<std::shared_ptr<LevelData>> read = LevelData::FromJson(json, itemCategories);
        if (!read) {
            return read.GetError();
        }
        // A copy saved under another level's name would show and store the wrong level.
        if (number && (*read)->level != *number) {
            const std::string owner = *number == LevelData::kTutorialLevel ? std::string("the tutorial's")
                                                                           : "level " + std::to_string(*number) + "'s";
            // A level 12 file that holds level 21 is refused with "21, but the file is level
            // 12's".
            return engine::Error{"level", std::to_string((*read)->level) + ", but the file is " + owner};
        }
        record = *read;
        return {};
    });
    return json ? record : nullptr;
}

void GameManager::Save()
{
    engine::Log::Debug("Save");
    // Saving ends the tutorial state: -1 becomes 1 in memory as well as in the store.
    if (CurrentLevel == -1) {
        CurrentLevel = 1;
    }
    engine::KeyValueStore& store = Store();
    store.SetInt(StoreKeys::kCurrentLevel, CurrentLevel);
    store.Save();
}

void GameManager::SaveTutorial()
{
    engine::Log::Debug("Save Tutorial");
    // CurrentLevel is left alone here; if the game ends before Save, the store can still hold -1,
    // which Awake turns into 1.
    playTutorial = false;
    engine::KeyValueStore& store = Store();
    store.SetInt(StoreKeys::kTutorial, 0);
    store.SetInt(StoreKeys::kNewThingCards, 1);
    store.Save();
}
