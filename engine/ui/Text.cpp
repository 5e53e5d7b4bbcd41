#include "engine/ui/Text.h"

#include <cstdlib>

namespace engine {

std::vector<TextRun> Text::Runs() const
{
    if (!richText) {
        return {TextRun{text, color, fontSize, false, ""}};
    }
    return ParseRichText(text, color, fontSize);
}

std::vector<TextRun> Text::ParseRichText(const std::string& text, Color color, float size)
{
    std::vector<TextRun> runs;
    std::vector<Color> colors{color};
    std::vector<float> sizes{size};
    int bold = 0;
    std::string current;
    auto flush = [&] {
        if (!current.empty()) {
            runs.push_back({current, colors.back(), sizes.back(), bold > 0, ""});
            current.clear();
        }
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            current += text[i++];
            continue;
        }
        size_t close = text.find('>', i);
        if (close == std::string::npos) {
            current += text.substr(i);
            break;
        }
        std::string tag = text.substr(i + 1, close - i - 1);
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
        } else if (tag.rfind("size=", 0) == 0 && std::atof(tag.c_str() + 5) > 0) {
            flush();
            sizes.push_back(static_cast<float>(std::atof(tag.c_str() + 5)));
        } else if (tag == "/size" && sizes.size() > 1) {
            flush();
            sizes.pop_back();
        } else if (tag.rfind("sprite name=\"", 0) == 0 && tag.size() > 14 && tag.back() == '"') {
            flush();
            runs.push_back({"", colors.back(), sizes.back(), bold > 0, tag.substr(13, tag.size() - 14)});
        } else if (tag.rfind("sprite=", 0) == 0 && tag.size() > 7) {
            flush();
            runs.push_back({"", colors.back(), sizes.back(), bold > 0, tag.substr(7)});
        } else {
            handled = false;
        }
        if (handled) {
            i = close + 1;
        } else {
            current += '<';
            ++i;
        }
    }
    flush();
    return runs;
}

} // namespace engine
