// The localization table: any text is either a table whose every term translates in every
// language, or refused with one printable line and the table left as it was.
#include "FuzzSupport.h"

#include "engine/data/Localization.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::CheckLogLines();
    std::string csv(fuzz::Text(data, size));
    engine::Localization table;
    if (!table.LoadText(csv, "strings.csv")) {
        if (!table.Languages().empty()) {
            std::abort();
        }
        return 0;
    }
    // Words of the first lines, as terms a game would ask for.
    std::vector<std::string> terms = {"", "key", "Level"};
    std::size_t start = 0;
    for (std::size_t i = 0; i <= csv.size() && terms.size() < 16; ++i) {
        if (i == csv.size() || csv[i] == ',' || csv[i] == '\n') {
            terms.push_back(csv.substr(start, i - start));
            start = i + 1;
        }
    }
    for (const std::string& code : table.Languages()) {
        if (!table.SetLanguage(code) || table.CurrentLanguage() != code) {
            std::abort();
        }
        for (const std::string& term : terms) {
            table.Translate(term);
        }
    }
    table.SetLanguage(csv.substr(0, 8));
    table.DeviceLanguage();
    return 0;
}
