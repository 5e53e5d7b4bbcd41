/*
 * Walks the text one character at a time: each step decodes UTF-8, then either copies the
 * character's bytes or writes an escape for it. A byte that starts no valid sequence costs just
 * that byte, so decoding picks up again right after it.
 */
#include "engine/core/Printable.h"

#include <cstdint>
#include <cstdio>

namespace engine {

namespace {

// Length of the well-formed UTF-8 sequence at `i` and its code point; 0 when the byte there
// starts none (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut short).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, std::uint32_t& code)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t min = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // 0xC0 and 0xC1 are left out because they could only spell values below 0x80, which need one
    // byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        code = (code << 6) | (next & 0x3Fu);
    }
    // The lead byte alone does not settle this: E0 80 80 passes it yet yields 0, below the 0x800
    // minimum.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// Characters a terminal acts on instead of showing: they could break the line or reorder it.
bool IsUnicodeControl(std::uint32_t code)
{
    return (code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029 || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

void AppendHex(std::string& out, const char* format, unsigned value)
{
    // Fits the longest escape the callers make, six characters for U+2028, plus the terminator.
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, format, value);
    out += buffer;
}

} // namespace

std::string Printable(std::string_view text, std::size_t maxChars)
{
    std::string out;
    // A capped guess: a huge text that will be cut should not claim its full size.
    out.reserve(text.size() < 256 ? text.size() : 256);
    std::size_t shown = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // Tested only while text remains, so a text of exactly maxChars characters gets no dots.
        if (shown == maxChars) {
            out += "...";
            break;
        }
        std::uint32_t code = 0;
        std::size_t length = DecodeUtf8(text, i, code);
        if (length == 0) {
            AppendHex(out, "\\x%02X", static_cast<unsigned char>(text[i]));
            length = 1;
        } else if (code == '\n') {
            out += "\\n";
        } else if (code == '\r') {
            out += "\\r";
        } else if (code == '\t') {
            out += "\\t";
        } else if (code < 0x20 || code == 0x7F) {
            AppendHex(out, "\\x%02X", code);
        } else if (IsUnicodeControl(code)) {
            AppendHex(out, "\\u%04X", code);
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
        ++shown;
    }
    return out;
}

} // namespace engine
