#pragma once
// Makes outside text (file contents, keys, paths) safe to quote in a one-line message: control
// characters show as escapes and long values are cut.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Longest quoted value, in characters, before it is cut with "...".
constexpr std::size_t kPrintableLength = 64;
// No cut: for paths and other values the reader needs whole.
constexpr std::size_t kPrintableWhole = std::string_view::npos;

// `\n`, `\r` and `\t` as such; other C0 controls, DEL and bytes that are not UTF-8 as `\xHH`; C1
// controls, line and paragraph separators and bidirectional overrides as `\uHHHH`. Everything else
// (valid UTF-8, backslashes) stays as it is, so text made printable once passes again unchanged and
// a whole message may go through it after its parts did. Beyond `maxChars` characters the rest
// becomes "...".
std::string Printable(std::string_view text, std::size_t maxChars = kPrintableLength);

} // namespace engine
