#pragma once
// The copy of saved files to lasting storage, where files live in memory until copied (the
// browser, whose files go to IndexedDB). On the desktop a save is lasting when it returns, so
// nothing is ever in flight. A copy that fails or never ends is given up after a while and
// reported; the next save tries again, so no save ever waits behind a lost copy.
namespace engine {

class LastingCopy {
public:
    // Starts copying everything saved so far; while a copy is in flight, one more follows it.
    static void Start();
    // Whether a copy started by Start() has neither landed nor been given up yet.
    static bool InFlight();
};

} // namespace engine
