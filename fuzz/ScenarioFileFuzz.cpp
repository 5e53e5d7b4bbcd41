// Scenario files as `crate-sort scenario` reads them: any text is either a scenario or refused
// with one printable line naming the field or step.
#include "FuzzSupport.h"

#include "engine/data/Json.h"

#include "game/Scenario/ScenarioFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::CheckLogLines();
    const auto& catalogue = fuzz::ShippedCatalogue();
    std::string error;
    std::optional<engine::Json> json = engine::Json::Parse(fuzz::Text(data, size), &error);
    if (!json) {
        fuzz::RequireOneLine(error, "a JSON syntax error");
        return 0;
    }
    ScenarioFile file;
    std::string fault = ScenarioFile::Parse(*json, catalogue, file);
    fuzz::RequireOneLine(fault, "a refusal");
    return 0;
}
