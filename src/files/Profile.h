// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// INI ("profile") text with the semantics of the classic profile functions: section and key
// names match regardless of case, blanks around names and values are ignored on reading, a
// value in a matching pair of quotes is read without them, lines may end in CR LF, LF or CR
// alone, and writing one key changes only that key's line, keeping every other line in its
// place. A value that reading would trim or unquote is written in double quotes.
// Texts are single-byte (Latin-1): one char per character, no conversion.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// The profile reader fetches at most this many characters of a value.
constexpr std::size_t kProfileValueMax = 8192;

// Whether section `section` exists in `text`.
bool ProfileHasSection(std::string_view text, std::string_view section);

// The whole value of `key` in the first section named `section`, blanks around it removed;
// nullopt when the section or the key is missing.
std::optional<std::string> ProfileLookup(std::string_view text, std::string_view section,
                                         std::string_view key);

// Whether `value` can stand on one profile line (no CR, LF or NUL).
bool ProfileValueWritable(std::string_view value);

// `text` with `key` of `section` set to `value`: an existing key has its line replaced in place,
// a new key goes after the last key of its section, a missing section is appended at the end.
// Every other line is kept in order; every line of the result ends with CR LF.
// Throws std::invalid_argument for a name or value that cannot be written (see
// ProfileValueWritable; a section name with ']' or a key name with '=').
std::string ProfileSetValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value);

// The value of `key` in `section` of `text`, or `defaultValue` without its trailing spaces
// when either is missing; cut to kProfileValueMax characters as the profile reader fetches it.
std::string ProfileItem(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view defaultValue);

// The value of `key` in `section` of file `inifile`, or `defaultValue` when the file, the
// section or the key is missing; cut to kProfileValueMax characters.
std::string ProfileGetItem(std::string_view section, std::string_view key,
                           std::string_view defaultValue, const std::string& inifile);

} // namespace kivo
