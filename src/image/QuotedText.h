// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one written form of a text value that the tools print and take back: in double quotes,
// with a double quote or a backslash inside written \" and \\. Everything else stays as it is,
// blanks at either end too, so a line of `kivo diff` goes back into `kivo set` unchanged.
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// "say \"hi\"" for say "hi".
std::string QuoteText(std::string_view text);
// A value as it was given: a written form (it starts with a double quote) read back; any other
// value as it is. Nothing, with why in `why`, for a quote left open, text after the closing
// quote or a backslash before anything but a quote or a backslash.
std::optional<std::string> UnquoteText(std::string_view value, std::string& why);

} // namespace kivo
