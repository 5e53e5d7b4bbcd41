/*
 * Runs one progress command on the game's own store and turns the result into one printed line and
 * an exit status.
 */
#include "game/Progress/ProgressCommand.h"

#include <ostream>

#include "engine/core/Printable.h"
#include "engine/data/KeyValueStore.h"

#include "game/Game/GameManager.h"
#include "game/Progress/ProgressFile.h"

int ProgressCommand::Run(const std::string& action, const std::string& path, std::ostream& out, std::ostream& err)
{
    engine::KeyValueStore& store = GameManager::Store();
    const std::string shown = engine::Printable(path, engine::kPrintableWhole);
    // Whatever is not "export" runs the import, which replaces the progress, so the caller must
    // have checked the action beforehand.
    engine::Result<void> done =
        action == "export" ? ProgressFile::ExportToFile(path, store) : ProgressFile::ImportFromFile(path, store);
    if (!done) {
        err << "crate-sort progress " << action << ": " << engine::Printable(done.Message(), engine::kPrintableWhole)
            << (action == "import" ? " (the progress is unchanged)" : "") << '\n';
        return kRefused;
    }
    out << (action == "export" ? "progress written to " : "progress read from ") << shown << '\n';
    return 0;
}
