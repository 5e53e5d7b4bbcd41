/*
 * Runs one day's board check from the command line: the date text becomes a day, the day goes
 * through the bot's check, and the outcome decides what is printed and the exit status.
 */
#include "game/Daily/DailyCommand.h"

#include <ostream>

#include "engine/core/Printable.h"

#include "game/Daily/DailyBoard.h"

int DailyCommand::Run(const std::string& date, int jobs, bool print, std::ostream& out, std::ostream& err)
{
    std::optional<DailyDate> day = date.empty() ? DailyBoard::Today() : DailyDate::Parse(date);
    if (!day) {
        err << "crate-sort: --date must be a day written YYYY-MM-DD (got '" << engine::Printable(date) << "')\n";
        return 2;
    }
    engine::Result<DailyBoard::Checked> checked = DailyBoard::Check(*day, jobs);
    // A failed check writes nothing to `out`, so a script reading the JSON gets a whole record or
    // none.
    if (!checked) {
        err << "crate-sort daily: " << engine::Printable(checked.Message(), engine::kPrintableWhole) << '\n';
        return 1;
    }
    if (print) {
        out << DailyBoard::ToJson(*checked).Dump() << '\n';
    } else {
        out << "daily board of " << day->ToString() << ": seed " << checked->seed << " passed\n";
    }
    return 0;
}
