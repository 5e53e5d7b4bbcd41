// The browser's side: a download made from a Blob, a hidden file input whose pick is copied into
// the page's file system, and a reload after the store's files have reached IndexedDB.
#include "engine/app/FileTransfer.h"

#include <emscripten.h>

namespace {
constexpr const char* kPickedPath = "/tmp/crate-sort-picked.json";
bool picked = false;
} // namespace

// clang-format off
EM_JS(void, CrateSortOfferFile, (const char* name, const char* text), {
    const blob = new Blob([UTF8ToString(text)], {type: "application/json"});
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    setTimeout(function() { URL.revokeObjectURL(link.href); link.remove(); }, 0);
});

EM_JS(void, CrateSortAskFile, (const char* path), {
    const target = UTF8ToString(path);
    const input = document.createElement("input");
    input.type = "file";
    input.accept = ".json,application/json";
    input.id = "crate-sort-import";
    input.style.display = "none";
    input.onchange = function() {
        const file = input.files[0];
        input.remove();
        if (!file) return;
        // A file far bigger than any progress file is cut short: the reader refuses it by its size.
        const reader = new FileReader();
        reader.onload = function() {
            try { FS.mkdir("/tmp"); } catch (e) {}
            FS.writeFile(target, new Uint8Array(reader.result));
            Module.ccall("crate_sort_file_picked", null, [], []);
        };
        reader.readAsArrayBuffer(file.size > 2097152 ? file.slice(0, 2097152) : file);
    };
    document.body.appendChild(input);
    input.click();
});

EM_JS(void, CrateSortRestart, (), {
    FS.syncfs(false, function() { location.reload(); });
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void crate_sort_file_picked()
{
    picked = true;
}

namespace engine {

bool FileTransfer::Available()
{
    return true;
}

void FileTransfer::Offer(const std::string& name, const std::string& text)
{
    CrateSortOfferFile(name.c_str(), text.c_str());
}

void FileTransfer::Ask()
{
    picked = false;
    CrateSortAskFile(kPickedPath);
}

std::optional<std::string> FileTransfer::TakePicked()
{
    if (!picked) {
        return std::nullopt;
    }
    picked = false;
    return std::string(kPickedPath);
}

void FileTransfer::Restart()
{
    CrateSortRestart();
}

} // namespace engine
