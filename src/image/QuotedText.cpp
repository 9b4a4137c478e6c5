// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuotedText.h"

namespace kivo {

// Escapes only a double quote or a backslash and wraps the result in quotes: say "hi" becomes "say
// \"hi\"", and empty text becomes two quote characters.
std::string QuoteText(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

std::optional<std::string> UnquoteText(std::string_view value, std::string& why) {
    // Any value that does not start with a quote, including an empty one, comes back as it is and
    // leaves `why` unchanged.
    if (value.empty() || value.front() != '"') return std::string(value);
    std::string text;
    for (std::size_t i = 1; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"') {
            // A quote ends the text only as the last character; any quote inside must come
            // escaped.
            if (i + 1 == value.size()) return text;
            why = "text after the closing quote; write a quote inside as \\\"";
            return std::nullopt;
        }
        if (c == '\\') {
            if (i + 1 == value.size() || (value[i + 1] != '"' && value[i + 1] != '\\')) {
                why = "a backslash inside quotes goes before \" or \\ only; write one as \\\\";
                return std::nullopt;
            }
            // Skips the backslash so the next line appends the escaped character itself.
            ++i;
        }
        text += value[i];
    }
    // Reached when the loop runs off the end, as for a lone opening quote.
    why = "the closing quote is missing";
    return std::nullopt;
}

} // namespace kivo
