// The browser's copy of the store's folder to IndexedDB. A quota that is full or a storage that
// was taken away can make the browser's copy fail, or never call back at all: a copy is given
// up after kGiveUpMs, reported to the page (which shows the player that progress is not being
// kept), and the next save starts a fresh one. A copy that lands clears the report.
#include "engine/data/LastingCopy.h"

#include <emscripten.h>

// The bodies below are JavaScript, kept as written.
// clang-format off
EM_JS(void, CrateSortCopyStart, (), {
    var kGiveUpMs = 4000;
    var copy = Module.crateSortStore || (Module.crateSortStore = {busy : false, again : false, attempt : 0});
    if (typeof IDBFS === 'undefined' || !Module.crateSortStoreMounted) {
        return;
    }
    if (copy.busy) {
        copy.again = true;
        return;
    }
    copy.busy = true;
    var attempt = ++copy.attempt;
    var settle = function(err) {
        // A late answer of a copy already given up changes nothing.
        if (attempt !== copy.attempt || !copy.busy) {
            return;
        }
        clearTimeout(timer);
        copy.busy = false;
        if (err) {
            Module.crateSortStoreFailures = (Module.crateSortStoreFailures || 0) + 1;
            console.warn('crate-sort: progress could not be copied to the browser storage (' + err + ')');
        } else {
            Module.crateSortStoreSyncs = (Module.crateSortStoreSyncs || 0) + 1;
        }
        if (Module.crateSortStorageChanged) {
            Module.crateSortStorageChanged(err ? 'failed' : 'kept');
        }
        if (copy.again) {
            copy.again = false;
            _CrateSortCopyAgain();
        }
    };
    var timer = setTimeout(function() { settle('the browser did not finish the copy within ' + kGiveUpMs + ' ms'); },
                           kGiveUpMs);
    try {
        FS.syncfs(false, function(err) { settle(err ? (err.message || err.name || String(err)) : null); });
    } catch (e) {
        settle(e.message || String(e));
    }
});

EM_JS(int, CrateSortCopyInFlight, (), {
    return Module.crateSortStore && Module.crateSortStore.busy ? 1 : 0;
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void CrateSortCopyAgain()
{
    CrateSortCopyStart();
}

namespace engine {

void LastingCopy::Start()
{
    CrateSortCopyStart();
}

bool LastingCopy::InFlight()
{
    return CrateSortCopyInFlight() != 0;
}

} // namespace engine
