#include "engine/ui/Text.h"

#include <cstdlib>
#include <string_view>

namespace engine {

float Text::sizeScale = 1;

std::vector<TextRun> Text::Runs() const
{
    if (!richText) {
        return {TextRun{text, color, ShownSize(), false, ""}};
    }
    return ParseRichText(text, color, ShownSize());
}

std::vector<TextRun> Text::ParseRichText(const std::string& text, Color color, float size)
{
    std::vector<TextRun> runs;
    ParseRichText(text, color, size, runs);
    return runs;
}

void Text::ParseRichText(const std::string& text, Color color, float size, std::vector<TextRun>& runs)
{
    // The tag stacks are kept between calls: parsing again allocates only for deeper nesting.
    static thread_local std::vector<Color> colors;
    static thread_local std::vector<float> sizes;
    colors.assign(1, color);
    sizes.assign(1, size);
    int bold = 0;
    size_t count = 0;
    // Runs already in the list are overwritten in place, keeping their strings' buffers.
    auto next = [&]() -> TextRun& {
        if (count == runs.size()) {
            runs.emplace_back();
        }
        TextRun& run = runs[count++];
        run.color = colors.back();
        run.size = sizes.back();
        run.bold = bold > 0;
        return run;
    };
    TextRun* open = nullptr;
    auto append = [&](std::string_view chars) {
        if (!open) {
            open = &next();
            open->text.clear();
            open->sprite.clear();
        }
        open->text.append(chars);
    };
    auto flush = [&] { open = nullptr; };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            size_t end = text.find('<', i);
            end = end == std::string::npos ? text.size() : end;
            append(std::string_view(text).substr(i, end - i));
            i = end;
            continue;
        }
        size_t close = text.find('>', i);
        if (close == std::string::npos) {
            append(std::string_view(text).substr(i));
            break;
        }
        std::string_view tag = std::string_view(text).substr(i + 1, close - i - 1);
        bool handled = true;
        if (tag == "b") {
            flush();
            ++bold;
        } else if (tag == "/b") {
            flush();
            bold = bold > 0 ? bold - 1 : 0;
        } else if (tag.rfind("color=", 0) == 0 && Color::Parse(tag.substr(6))) {
            flush();
            colors.push_back(*Color::Parse(tag.substr(6)));
        } else if (tag == "/color" && colors.size() > 1) {
            flush();
            colors.pop_back();
        } else if (tag.rfind("size=", 0) == 0 && std::atof(text.c_str() + i + 1 + 5) > 0) {
            flush();
            sizes.push_back(static_cast<float>(std::atof(text.c_str() + i + 1 + 5)));
        } else if (tag == "/size" && sizes.size() > 1) {
            flush();
            sizes.pop_back();
        } else if (tag.rfind("sprite name=\"", 0) == 0 && tag.size() > 14 && tag.back() == '"') {
            flush();
            TextRun& run = next();
            run.text.clear();
            run.sprite.assign(tag.substr(13, tag.size() - 14));
        } else if (tag.rfind("sprite=", 0) == 0 && tag.size() > 7) {
            flush();
            TextRun& run = next();
            run.text.clear();
            run.sprite.assign(tag.substr(7));
        } else {
            handled = false;
        }
        if (handled) {
            i = close + 1;
        } else {
            append("<");
            ++i;
        }
    }
    runs.resize(count);
}

} // namespace engine
