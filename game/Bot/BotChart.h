#pragma once
// The bot's report as an SVG chart that reads without the CSV: a bar of win rate per level, the
// 80 % and 25 % marks, and a flag at each level that brings in a mechanic, naming it.
#include <string>

#include "game/Bot/BotOptions.h"
#include "game/Bot/BotReport.h"

class BotChart {
public:
    static std::string Svg(const BotReport& report, const BotOptions& options);
};
