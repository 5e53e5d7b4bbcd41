#pragma once
// Replaces a file's contents all at once: a new file of its own beside the target, renamed over
// it, so a failed write never leaves half a file and the write never goes through anything that
// already stands in the folder.
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

// Writes `bytes` to a temporary file created exclusively under a fresh name in the target's
// folder (made if missing), flushes it to disk and renames it over `path`. Fails with the reason
// (e.g. "Permission denied"); the temporary file is gone either way.
Result<void> ReplaceFile(const std::string& path, std::string_view bytes);

} // namespace engine
