/*
 * Runs the draw callbacks of debug panel hosts, either into Dear ImGui over the scene or, where
 * that cannot start, into a script if one is set. The first host to draw in a frame opens the
 * ImGui frame, later ones add their windows to it, and the overlay pass renders and closes it. All
 * hosts share one ImGui context, and their list decides when it is torn down. An event filter
 * offers input to the panels before the game gets it.
 */
#include "engine/app/DebugUiHost.h"

#include <SDL.h>
#include <algorithm>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <vector>

#include "engine/app/DebugUiScript.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/render/RenderOverlay.h"

namespace engine {

namespace {

// The DebugUi vocabulary in ImGui calls.
class ImGuiDebugUi : public DebugUi {
public:
    bool BeginWindow(const std::string& title, float x, float y, float width, float height) override
    {
        // The position counts only the first time ImGui meets the window, so later frames do not
        // undo a move by the author.
        ImGui::SetNextWindowPos(ImVec2(x, y), ImGuiCond_FirstUseEver);
        if (height <= 0) {
            // Equal least and greatest widths pin the width, while the height is left free to
            // follow the contents.
            ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0), ImVec2(width, 1e6f));
            return ImGui::Begin(title.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize);
        }
        ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_FirstUseEver);
        return ImGui::Begin(title.c_str());
    }
    void EndWindow() override { ImGui::End(); }
    void PushId(const std::string& id) override { ImGui::PushID(id.c_str()); }
    void PopId() override { ImGui::PopID(); }
    void Text(const std::string& text) override
    {
        ImGui::PushTextWrapPos(0);
        // Unformatted, so a percent sign in the text is shown as it is.
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopTextWrapPos();
    }
    void TextColored(const std::string& text, Color color) override
    {
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(color.r, color.g, color.b, color.a));
        Text(text);
        ImGui::PopStyleColor();
    }
    void Separator() override { ImGui::Separator(); }
    void SameLine() override { ImGui::SameLine(); }
    bool Button(const std::string& label) override { return ImGui::Button(label.c_str()); }
    bool Checkbox(const std::string& label, bool& value) override { return ImGui::Checkbox(label.c_str(), &value); }
    bool InputInt(const std::string& label, int& value, int min, int max) override
    {
        int v = value;
        ImGui::InputInt(label.c_str(), &v);
        // The change is judged after clamping: with a range of 0 to 10 and a value of 10, typing
        // 15 gives 10 again and returns false. std::clamp needs min to be no greater than max.
        v = std::clamp(v, min, max);
        bool changed = v != value;
        value = v;
        return changed;
    }
    bool InputFloat(const std::string& label, float& value, float min, float max) override
    {
        float v = value;
        ImGui::InputFloat(label.c_str(), &v, 0, 0, "%.2f");
        v = std::clamp(v, min, max);
        bool changed = v != value;
        value = v;
        return changed;
    }
    bool Combo(const std::string& label, int& selected, const std::vector<std::string>& options) override
    {
        // ImGui asks for one label at a time through an untyped pointer. The const_cast below only
        // satisfies that signature; the getter turns the list back to const and never writes to
        // it.
        auto getter = [](void* data, int index, const char** out) {
            const auto& list = *static_cast<const std::vector<std::string>*>(data);
            *out = list[static_cast<size_t>(index)].c_str();
            return true;
        };
        int v = selected;
        bool changed = ImGui::Combo(label.c_str(), &v, getter, const_cast<std::vector<std::string>*>(&options),
                                    static_cast<int>(options.size()));
        if (changed) {
            selected = v;
        }
        return changed;
    }
};

// The one ImGui context of the program, its SDL and GL back ends, and the overlay that draws the
// frame's panels after the scene. It starts with the first host that finds a current GL context
// and ends with the last host, while the context still exists.
class ImGuiBackend : public RenderOverlay {
public:
    static ImGuiBackend& Get()
    {
        static ImGuiBackend backend;
        return backend;
    }

    bool Start()
    {
        if (_running) {
            return true;
        }
        // Hosts call Start every frame, so a failed start is remembered and its error is logged
        // once.
        if (_failed) {
            return false;
        }
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        SDL_GLContext context = SDL_GL_GetCurrentContext();
        // No window or context yet is not a failure: nothing is marked, and the next call tries
        // again.
        if (!window || !context) {
            return false;
        }
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Panels are laid out by their code; nothing is written beside the program.
        io.IniFilename = nullptr;
        ImGui::StyleColorsDark();
        if (!ImGui_ImplSDL2_InitForOpenGL(window, context) || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
            Log::Error("panels: Dear ImGui could not start on this window; the panels stay hidden");
            ImGui::DestroyContext();
            _failed = true;
            return false;
        }
        // The window's own event loop pumps SDL; the filter sees each event before the game does
        // and keeps from it what a panel takes.
        SDL_SetEventFilter(&ImGuiBackend::Filter, nullptr);
        RenderOverlay::Add(this);
        _running = true;
        return true;
    }

    // Takes things down in dependency order: an open frame is ended first, then the filter and
    // overlay are removed so that neither reaches a dead context, and the back ends shut down
    // before the context they use.
    void Stop()
    {
        if (!_running) {
            return;
        }
        if (_frameOpen) {
            ImGui::EndFrame();
            _frameOpen = false;
        }
        SDL_SetEventFilter(nullptr, nullptr);
        RenderOverlay::Remove(this);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        _running = false;
    }

    // Opens this frame's ImGui frame once, whichever host draws first.
    void BeginFrame()
    {
        // With two hosts in frame 120, the first opens the frame and the second returns here,
        // adding its windows to the same one.
        if (_frameOpen && _frame == Time::frameCount) {
            return;
        }
        if (_frameOpen) {
            // A frame that was built but never drawn (no render ran).
            ImGui::EndFrame();
        }
        // Both back ends prepare their part, such as screen size and input, before ImGui::NewFrame
        // uses it.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        _frameOpen = true;
        _frame = Time::frameCount;
    }

    void DrawOverlay(OverlayDrawList&, int, int) override {}

    bool DrawsNative() const override { return true; }

    void DrawNative(int, int) override
    {
        // Nothing is open when no host has drawn since the last render, so there is nothing to
        // show.
        if (!_frameOpen) {
            return;
        }
        // Render also ends the ImGui frame, so the flag is cleared to keep BeginFrame and Stop
        // from ending it a second time.
        ImGui::Render();
        _frameOpen = false;
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }

    int OverlayOrder() const override { return 1000; }

    std::vector<Ref<DebugUiHost>> hosts;

private:
    // SDL drops an event when its filter returns 0 and queues it for the game when it returns 1.
    static int Filter(void*, SDL_Event* e)
    {
        if (!Get()._running) {
            return 1;
        }
        switch (e->type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
            ImGui_ImplSDL2_ProcessEvent(e);
            // ImGui is fed the event either way; the game loses it only while a panel wants the
            // mouse.
            return ImGui::GetIO().WantCaptureMouse ? 0 : 1;
        case SDL_KEYDOWN:
        case SDL_TEXTINPUT:
            ImGui_ImplSDL2_ProcessEvent(e);
            return ImGui::GetIO().WantCaptureKeyboard ? 0 : 1;
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERUP:
        case SDL_KEYUP:
        case SDL_WINDOWEVENT:
            // Releases always reach the game too, so nothing it holds stays pressed.
            ImGui_ImplSDL2_ProcessEvent(e);
            return 1;
        default:
            // Other events may come from other threads; ImGui is left out of those.
            return 1;
        }
    }

    bool _running = false;
    // Stop does not reset this, so a failed start holds for the rest of the run.
    bool _failed = false;
    bool _frameOpen = false;
    int64_t _frame = -1;
};

// The script is borrowed, so it must outlive its use here or be replaced through SetScript.
// scriptFrame is the last frame in which Run was called on it.
DebugUiScript* script = nullptr;
int64_t scriptFrame = -1;

} // namespace

void DebugUiHost::LateUpdate()
{
    if (!draw) {
        return;
    }
    ImGuiBackend& backend = ImGuiBackend::Get();
    auto& hosts = backend.hosts;
    // A host joins the list once, at its first draw, even when the back end has not started, so
    // its destruction is counted properly.
    if (std::find_if(hosts.begin(), hosts.end(), [this](const Ref<DebugUiHost>& h) { return h.Get() == this; }) ==
        hosts.end()) {
        hosts.emplace_back(this);
    }
    if (backend.Start()) {
        backend.BeginFrame();
        ImGuiDebugUi ui;
        draw(ui);
        return;
    }
    if (script) {
        // The first host of a frame calls Run and the others in that frame call Add: hosts A and B
        // in frame 5 give Run for A, then Add for B.
        if (scriptFrame != Time::frameCount) {
            scriptFrame = Time::frameCount;
            script->Run(draw);
        } else {
            script->Add(draw);
        }
    }
}

void DebugUiHost::OnDestroy()
{
    ImGuiBackend& backend = ImGuiBackend::Get();
    auto& hosts = backend.hosts;
    // References whose host is already gone are dropped too; left in, they would keep the list
    // from emptying and the back end from stopping.
    hosts.erase(
        std::remove_if(hosts.begin(), hosts.end(), [this](const Ref<DebugUiHost>& h) { return !h || h.Get() == this; }),
        hosts.end());
    if (hosts.empty()) {
        backend.Stop();
    }
}

void DebugUiHost::SetScript(DebugUiScript* s)
{
    script = s;
    // With the frame forgotten, a new script gets Run from the next host to draw, even in a frame
    // where the former script already had it.
    scriptFrame = -1;
}

} // namespace engine
