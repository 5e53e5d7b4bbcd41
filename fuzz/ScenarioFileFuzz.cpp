// Scenario files as `crate-sort scenario` reads them: any text is either a scenario or refused
// with one printable line naming the field or step.
#include "FuzzSupport.h"

#include "engine/data/Json.h"

#include "game/Scenario/ScenarioFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::CheckLogLines();
    const auto& catalogue = fuzz::ShippedCatalogue();
    engine::Result<engine::Json> json = engine::Json::Parse(fuzz::Text(data, size));
    if (!json) {
        fuzz::RequireOneLine(json.Message(), "a JSON syntax error");
        return 0;
    }
    fuzz::RequireOneLine(ScenarioFile::Parse(*json, catalogue).Message(), "a refusal");
    return 0;
}
