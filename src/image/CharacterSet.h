#pragma once
// Record texts are UTF-8; the image holds one byte per character in ISO 8859-1 (Latin-1), so
// message characters are limited to U+0000..U+00FF. Plain ASCII is the same in both.
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// Image bytes to record text.
std::string Latin1ToUtf8(std::string_view bytes);
// Record text to image bytes; nullopt when the text is not valid UTF-8 or holds a character
// beyond U+00FF.
std::optional<std::string> Utf8ToLatin1(std::string_view text);

} // namespace kivo
