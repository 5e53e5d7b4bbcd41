#pragma once
// `crate-sort daily --date YYYY-MM-DD --print`: makes that day's daily board, checks it with the
// balance bot as the game does before offering it, and prints the record as one JSON line.
#include <iosfwd>
#include <string>

class DailyCommand {
public:
    // `date` empty: today. Status 0 with the record on `out`; 1 with one line on `err` when no
    // board of the day passed; 2 for a date that is not one.
    static int Run(const std::string& date, int jobs, bool print, std::ostream& out, std::ostream& err);
};
