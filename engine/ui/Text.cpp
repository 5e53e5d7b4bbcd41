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

namespace {

// One pass over a rich text: the runs it has written so far and the tags open at this point.
class RichTextParser {
public:
    RichTextParser(std::vector<TextRun>& runs, Color color, float size) : _runs(runs)
    {
        // The tag stacks are kept between calls: parsing again allocates only for deeper nesting.
        static thread_local std::vector<Color> colors;
        static thread_local std::vector<float> sizes;
        _colors = &colors;
        _sizes = &sizes;
        colors.assign(1, color);
        sizes.assign(1, size);
    }

    void Parse(const std::string& text)
    {
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] != '<') {
                size_t end = text.find('<', i);
                end = end == std::string::npos ? text.size() : end;
                Append(std::string_view(text).substr(i, end - i));
                i = end;
                continue;
            }
            size_t close = text.find('>', i);
            if (close == std::string::npos) {
                Append(std::string_view(text).substr(i));
                break;
            }
            if (Tag(std::string_view(text).substr(i + 1, close - i - 1), text.c_str() + i + 1)) {
                i = close + 1;
            } else {
                Append("<");
                ++i;
            }
        }
        _runs.resize(_count);
    }

private:
    // A known tag changes the open ones and ends the run; false for any other text in brackets.
    // `chars` is the tag in the text itself, which goes on past it.
    bool Tag(std::string_view tag, const char* chars)
    {
        if (tag == "b") {
            ++_bold;
        } else if (tag == "/b") {
            _bold = _bold > 0 ? _bold - 1 : 0;
        } else if (tag.rfind("color=", 0) == 0 && Color::Parse(tag.substr(6))) {
            _colors->push_back(*Color::Parse(tag.substr(6)));
        } else if (tag == "/color" && _colors->size() > 1) {
            _colors->pop_back();
        } else if (tag.rfind("size=", 0) == 0 && std::atof(chars + 5) > 0) {
            _sizes->push_back(static_cast<float>(std::atof(chars + 5)));
        } else if (tag == "/size" && _sizes->size() > 1) {
            _sizes->pop_back();
        } else if (tag.rfind("sprite name=\"", 0) == 0 && tag.size() > 14 && tag.back() == '"') {
            Sprite(tag.substr(13, tag.size() - 14));
        } else if (tag.rfind("sprite=", 0) == 0 && tag.size() > 7) {
            Sprite(tag.substr(7));
        } else {
            return false;
        }
        _open = nullptr;
        return true;
    }

    void Sprite(std::string_view name)
    {
        _open = nullptr;
        TextRun& run = Next();
        run.text.clear();
        run.sprite.assign(name);
    }

    // Runs already in the list are overwritten in place, keeping their strings' buffers.
    TextRun& Next()
    {
        if (_count == _runs.size()) {
            _runs.emplace_back();
        }
        TextRun& run = _runs[_count++];
        run.color = _colors->back();
        run.size = _sizes->back();
        run.bold = _bold > 0;
        return run;
    }

    void Append(std::string_view chars)
    {
        if (!_open) {
            _open = &Next();
            _open->text.clear();
            _open->sprite.clear();
        }
        _open->text.append(chars);
    }

    std::vector<TextRun>& _runs;
    std::vector<Color>* _colors;
    std::vector<float>* _sizes;
    int _bold = 0;
    size_t _count = 0;
    // The run that plain text goes on, until a tag ends it.
    TextRun* _open = nullptr;
};

} // namespace

void Text::ParseRichText(const std::string& text, Color color, float size, std::vector<TextRun>& runs)
{
    RichTextParser(runs, color, size).Parse(text);
}

} // namespace engine
