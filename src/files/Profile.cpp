// SPDX-License-Identifier: GPL-3.0-or-later
#include "Profile.h"

#include <stdexcept>
#include <vector>

#include "Trap.h"
#include "WholeFile.h"

namespace kivo {

namespace {

// What the classic profile reader drops around names and values: white space and the old
// end-of-file mark Ctrl+Z.
constexpr std::string_view kBlanks = " \t\v\f\x1A";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

// Single-byte case folding: ASCII and the Latin-1 capitals.
unsigned char Fold(char c) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
        return static_cast<unsigned char>(u + 32);
    return u;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

// A text a program wrote with a UTF-8 mark in front: the mark is no part of its first line.
std::string_view WithoutMark(std::string_view text) {
    return text.starts_with(kUtf8Mark) ? text.substr(kUtf8Mark.size()) : text;
}

// Lines without their ending: CR LF, LF, or CR alone (as old editors wrote them); a final line
// ending adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    text = WithoutMark(text);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crlf ? 2 : 1));
    }
    return lines;
}

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

// The reader takes a value enclosed in a matching pair of quotes without them (only the outer
// pair; unmatched quotes stay).
std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// A value as written so that the reader gives it back whole: one that the reader would trim or
// unquote is enclosed in double quotes.
std::string WrittenForm(std::string_view value) {
    const bool trimmed = !value.empty() && (kBlanks.find(value.front()) != std::string_view::npos ||
                                            kBlanks.find(value.back()) != std::string_view::npos);
    if (trimmed || Unquoted(value).size() != value.size()) return "\"" + std::string(value) + "\"";
    return std::string(value);
}

// "[name]" (blanks allowed around and inside the brackets): the name.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    line.remove_prefix(1);
    return Trim(line.substr(0, line.find(']')));
}

struct KeyLine {
    std::string_view name;
    std::string_view value;
};

// "name = value"; comment lines (';') and lines without '=' hold no key.
std::optional<KeyLine> ParseKeyLine(std::string_view line) {
    const std::string_view trimmed = Trim(line);
    const auto eq = trimmed.find('=');
    if (trimmed.empty() || trimmed.front() == ';' || eq == std::string_view::npos)
        return std::nullopt;
    return KeyLine{Trim(trimmed.substr(0, eq)), Trim(trimmed.substr(eq + 1))};
}

// Where a section sits: its header line and the first line after its body.
struct SectionSpan {
    std::size_t header;
    std::size_t end;
};

std::optional<SectionSpan> FindSection(const std::vector<std::string_view>& lines,
                                       std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = SectionName(lines[i]);
        if (!name || !SameName(*name, section)) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && !SectionName(lines[end]))
            ++end;
        return SectionSpan{i, end};
    }
    return std::nullopt;
}

} // namespace

bool ProfileHasSection(std::string_view text, std::string_view section) {
    return FindSection(SplitLines(text), section).has_value();
}

std::optional<std::string> ProfileLookup(std::string_view text, std::string_view section,
                                         std::string_view key) {
    const auto lines = SplitLines(text);
    const auto span = FindSection(lines, section);
    if (!span) return std::nullopt;
    for (std::size_t i = span->header + 1; i < span->end; ++i) {
        const auto keyLine = ParseKeyLine(lines[i]);
        if (keyLine && SameName(keyLine->name, key)) return std::string(Unquoted(keyLine->value));
    }
    return std::nullopt;
}

bool ProfileValueWritable(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string ProfileSetValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value) {
    if (!ProfileValueWritable(section) || !ProfileValueWritable(key) ||
        !ProfileValueWritable(value))
        throw std::invalid_argument("a profile line cannot hold a line break or NUL");
    if (section.empty() || section.find(']') != std::string_view::npos || Trim(section) != section)
        throw std::invalid_argument("invalid profile section name");
    if (key.empty() || key.find('=') != std::string_view::npos || key.front() == ';' ||
        Trim(key) != key)
        throw std::invalid_argument("invalid profile key name");

    std::vector<std::string> lines;
    for (const auto line : SplitLines(text))
        lines.emplace_back(line);
    const auto keyText = [&](std::string_view name) {
        return std::string(name) + "=" + WrittenForm(value);
    };

    std::vector<std::string_view> views(lines.begin(), lines.end());
    if (const auto span = FindSection(views, section)) {
        std::size_t insertAt = span->header + 1; // after the header when the section has no keys
        bool replaced = false;
        for (std::size_t i = span->header + 1; i < span->end && !replaced; ++i) {
            const auto keyLine = ParseKeyLine(views[i]);
            if (!keyLine) continue;
            if (SameName(keyLine->name, key)) {
                lines[i] = keyText(keyLine->name); // the key keeps its spelling
                replaced = true;
            }
            insertAt = i + 1;
        }
        if (!replaced)
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), keyText(key));
    } else {
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(keyText(key));
    }

    std::string out(text.starts_with(kUtf8Mark) ? kUtf8Mark : std::string_view());
    std::size_t size = out.size();
    for (const auto& line : lines)
        size += line.size() + 2;
    out.reserve(size);
    for (const auto& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

std::string ProfileItem(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view defaultValue) {
    // The reader drops a default's trailing spaces.
    const auto lastKept = defaultValue.find_last_not_of(' ');
    defaultValue = defaultValue.substr(0, lastKept == std::string_view::npos ? 0 : lastKept + 1);
    std::string value = ProfileLookup(text, section, key).value_or(std::string(defaultValue));
    if (value.size() > kProfileValueMax) value.resize(kProfileValueMax);
    return value;
}

std::string ProfileGetItem(std::string_view section, std::string_view key,
                           std::string_view defaultValue, const std::string& inifile) {
    std::string result;
    TrapProc(kModuleMain, "ProfileGetItem", [&] {
        const WholeFile file = ReadWholeFile(inifile);
        result = ProfileItem(file.ok ? std::string_view(file.bytes) : std::string_view(), section,
                             key, defaultValue);
    });
    return result;
}

} // namespace kivo
