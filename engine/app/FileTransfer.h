#pragma once
// Files the player hands over by hand where the program cannot name paths itself (the browser):
// a file offered for download, and a file the player picks to open. On the desktop neither is
// there; the program's commands take paths instead.
#include <optional>
#include <string>

namespace engine {

class FileTransfer {
public:
    // The platform offers downloads and a file picker.
    static bool Available();
    // Offers `text` as a file named `name` to save.
    static void Offer(const std::string& name, const std::string& text);
    // Opens the file picker. The file the player picks arrives on a later frame (TakePicked).
    static void Ask();
    // The path at which the picked file can be read, once, after Ask; unset until then.
    static std::optional<std::string> TakePicked();
    // Starts the program afresh once what the store saved has reached lasting storage.
    static void Restart();
};

} // namespace engine
