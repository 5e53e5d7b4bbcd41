#pragma once
// Who calls the program's frames. On the desktop a loop runs them and waits between them; in
// the browser the page's frame callback runs one per display refresh and nothing may block,
// so a frame only says what it would wait for and the driver decides.
#include <functional>

namespace engine {

class Window;

struct FrameOutcome {
    enum class Kind {
        Continue, // go on, after `waitSeconds` when positive
        Idle,     // nothing to draw (the program is in the background): wait for an event
        Stop,     // the program is done
    };
    Kind kind = Kind::Continue;
    double waitSeconds = 0;
};

class FrameDriver {
public:
    using Frame = std::function<FrameOutcome()>;

    // Runs `frame` until it stops, then `finish`. The desktop returns afterwards; the browser
    // hands the frames to the page and does not come back (the page keeps the program alive).
    static void Run(Window& window, Frame frame, std::function<void()> finish);
    // True where Run returns only when the program is done.
    static bool ReturnsWhenDone();
    // The browser may take the page's WebGL context away (a GPU reset, too many pages drawing)
    // and give it back empty: frames pause while it is gone, and `restored` runs before the
    // first frame after it is back, to build what the context held anew. Never called on the
    // desktop, whose context is not lost this way.
    static void SetContextRestored(std::function<void()> restored);
};

} // namespace engine
