/*
 * Converts text between the image's one-byte Latin-1 form and UTF-8; each Latin-1 byte has a one-
 * or two-byte UTF-8 form, and the reverse accepts only those forms, failing on anything else.
 */
#include "CharacterSet.h"

namespace kivo {

std::string Latin1ToUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text.push_back(c);
        } else {
            // Two-byte form of U+0080..U+00FF: 0xE9 gives 0xC3 0xA9.
            text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return text;
}

std::optional<std::string> Utf8ToLatin1(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            bytes.push_back(static_cast<char>(lead));
            continue;
        }
        // Only the two-byte forms of U+0080..U+00FF (lead bytes C2 and C3) map to Latin-1.
        if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= text.size()) return std::nullopt;
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        if ((trail & 0xC0) != 0x80) return std::nullopt;
        // Rebuilds the byte from the lead's low two bits and the trail's six: 0xC3 0xA9 gives
        // 0xE9.
        bytes.push_back(static_cast<char>(((lead & 0x03) << 6) | (trail & 0x3F)));
        ++i;
    }
    return bytes;
}

} // namespace kivo
