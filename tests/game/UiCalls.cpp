#include "UiCalls.h"

#include <algorithm>

#include "engine/core/Ref.h"

#include "game/Hud/UIManager.h"
#include "game/Hud/UIManagerListener.h"

namespace gametest {

namespace {

class UiCallRecorder : public UIManagerListener {
public:
    UiCallRecorder() { UIManager::SetListener(this); }
    ~UiCallRecorder() override { UIManager::SetListener(nullptr); }

    void Told(UIManager& ui, const std::string& line) override { For(&ui).push_back(line); }

    std::vector<std::string>& For(const UIManager* ui)
    {
        // A destroyed interface reads null, so a new one made at its address starts empty.
        std::erase_if(_logs, [](const Log& log) { return !log.ui; });
        for (Log& log : _logs) {
            if (log.ui.Get() == ui) {
                return log.lines;
            }
        }
        Log& log = _logs.emplace_back();
        log.ui = engine::Ref<UIManager>(const_cast<UIManager*>(ui));
        return log.lines;
    }

private:
    struct Log {
        engine::Ref<UIManager> ui;
        std::vector<std::string> lines;
    };
    std::vector<Log> _logs;
};

UiCallRecorder& Recorder()
{
    static UiCallRecorder recorder;
    return recorder;
}

// Listening starts before the first test builds a scene.
const bool kListening = (Recorder(), true);

} // namespace

std::vector<std::string>& UiCalls(const UIManager* ui)
{
    return Recorder().For(ui);
}

} // namespace gametest
