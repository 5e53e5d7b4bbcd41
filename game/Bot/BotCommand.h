#pragma once
// `crate-sort bot`: reads the bot's options as the command line gave them, runs the bot, prints
// the progress line on stderr and the table on stdout, and writes the CSV and the chart.
#include <iosfwd>
#include <string>

#include "game/Bot/BotOptions.h"

class BotCommand {
public:
    static constexpr int kOk = 0;
    static constexpr int kUsage = 2;
    // A run that could not take place (a worker failed, a file could not be written).
    static constexpr int kFailed = 1;

    struct Arguments {
        // Empty: every level from 1 on that has a record, up to the first that has none.
        std::string levels;
        std::string csv;
        std::string chart;
        // "normal", "relaxed" or "untimed".
        std::string mode = "normal";
        // A PlayerModel name; empty keeps the options' player.
        std::string player;
        BotOptions options;
    };

    static int Run(Arguments arguments, std::ostream& out, std::ostream& err);
};
