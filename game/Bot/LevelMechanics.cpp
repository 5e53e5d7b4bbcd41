/*
 * Reads a level record into short mechanic names, then walks a list of records to find which names
 * each one brings in first. Of builds the names from the grid, the stages and their goals, and the
 * item settings. FirstAppearances compares them as plain strings, so rewording a name changes what
 * counts as the same mechanic. Goods counts are the exception: they are recognised by their suffix
 * and compared as numbers.
 */
#include "game/Bot/LevelMechanics.h"

#include <algorithm>
#include <set>

#include "game/Board/BoxTypes.h"
#include "game/Level/LevelData.h"

namespace {
constexpr const char* kGoodsSuffix = " goods";

// Gives the number in a name such as "5 goods", or -1 for another mechanic. The suffix must end
// the name and have digits alone before it: in "5 goods" it is found at 1, and 1 + 6 is the full
// length of 7.
int GoodsCount(const std::string& mechanic)
{
    size_t at = mechanic.find(kGoodsSuffix);
    bool counted = at != std::string::npos && at > 0 && at + std::string(kGoodsSuffix).size() == mechanic.size() &&
                   std::all_of(mechanic.begin(), mechanic.begin() + static_cast<std::ptrdiff_t>(at),
                               [](char c) { return c >= '0' && c <= '9'; });
    return counted ? std::atoi(mechanic.c_str()) : -1;
}

// How the report names a board with boxes of the type; none for the free slot and the box of goods.
const char* BoxMechanic(BoxType type)
{
    switch (type) {
    case BoxType::Destructible:
        return "breakable boxes";
    case BoxType::Indestructible:
        return "unbreakable boxes";
    case BoxType::Openable:
        return "closed boxes";
    case BoxType::Empty:
    case BoxType::Default:
        break;
    }
    return nullptr;
}
} // namespace

std::vector<std::string> LevelMechanics::Of(const LevelData& record)
{
    std::vector<std::string> m;
    int32_t cols = 0, rows = 0;
    // A grid size that cannot be read leaves the board's name out; the other mechanics are still
    // listed.
    if (LevelData::GridDimensions(record.gridSize, cols, rows)) {
        m.push_back(std::to_string(cols) + "x" + std::to_string(rows) + " board");
    }
    if (record.subLevels.size() > 1) {
        m.push_back(std::to_string(record.subLevels.size()) + " stages");
    }
    bool random = false;
    for (const SubLevel& stage : record.subLevels) {
        for (const Goal& goal : stage.goals) {
            random = random || goal.IsRandom();
        }
    }
    if (random) {
        m.push_back("random goals");
    }
    for (const BoxTypeRow& row : kBoxTypeRows) {
        const char* mechanic = BoxMechanic(row.type);
        // One occurrence of the type's written form in the grid text is enough; the number of such
        // boxes plays no part.
        if (mechanic && record.gridSlots.find(row.written) != std::string::npos) {
            m.push_back(mechanic);
        }
    }
    auto level = [&](auto test) { return std::any_of(record.gridSlotLevel.begin(), record.gridSlotLevel.end(), test); };
    // This test and the next run over the whole list separately, so a board can be given both
    // names.
    if (level([](int32_t l) { return l >= 0; })) {
        m.push_back("cracking platforms");
    }
    if (level([](int32_t l) { return l == LevelData::kEmptySlotLevel; })) {
        m.push_back("holes");
    }
    if (std::find(record.itemsTypesInLevel.begin(), record.itemsTypesInLevel.end(), Item::ItemCategory::Block) !=
        record.itemsTypesInLevel.end()) {
        m.push_back("Block kind");
    }
    // Added for every record, with the suffix GoodsCount looks for; the two must stay in step or
    // counts would be treated as ordinary names.
    m.push_back(std::to_string(record.maxItemsInLevel) + kGoodsSuffix);
    return m;
}

std::vector<std::vector<std::string>>
LevelMechanics::FirstAppearances(const std::vector<std::shared_ptr<const LevelData>>& records)
{
    std::vector<std::vector<std::string>> firsts;
    std::set<std::string> seen;
    // -1 means no count has been met yet. The first count only sets the mark and is not reported:
    // counts of 5, 4 and 7 give news for the third record alone, "7 goods".
    int mostGoods = -1;
    for (const auto& record : records) {
        std::vector<std::string> news;
        // A null record yields no mechanics but still gets its empty entry below, so the result
        // keeps one entry per record at the same index.
        for (const std::string& mechanic : record ? Of(*record) : std::vector<std::string>{}) {
            if (int goods = GoodsCount(mechanic); goods >= 0) {
                if (goods > mostGoods) {
                    if (mostGoods >= 0) {
                        news.push_back(mechanic);
                    }
                    mostGoods = goods;
                }
                continue;
            }
            if (seen.insert(mechanic).second) {
                news.push_back(mechanic);
            }
        }
        firsts.push_back(std::move(news));
    }
    return firsts;
}
