// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConfigurationFile.h"

#include "Encode.h"
#include "Profile.h"
#include "Trap.h"
#include "WholeFile.h"

namespace kivo {

namespace {

// Accepts both letter cases. -1 marks a character that is not a hexadecimal digit, which
// ParseContents tests for before decoding.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A character for a message: printable ones quoted, others as their code.
std::string ShowCharacter(char c) {
    // The cast keeps bytes of 0x80 and above from comparing as negative. A tab is reported as "the
    // byte 09h".
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) return std::string("'") + c + "'";
    return "the byte " + Hex2(u) + "h";
}

std::string UnexpectedFailure(const std::string& path, const char* what) {
    return path + " could not be " + what + " (an unexpected error, written to Kivo.dbg)";
}

} // namespace

// Reserves exactly two digits per byte.
std::string ContentsText(const EepromImage& image) {
    std::string text;
    text.reserve(kContentsDigits);
    for (const std::uint8_t byte : image)
        text += Hex2(byte);
    return text;
}

// Characters are checked before the count, so a stray 'g' at index 4 is reported as "position 5"
// even when the length is also wrong. Decoding takes the high digit first: "1F" gives 16*1+15 =
// 31. The image is written only after both checks pass.
std::optional<std::string> ParseContents(std::string_view contents, EepromImage& image) {
    for (std::size_t i = 0; i < contents.size(); ++i)
        if (HexDigitValue(contents[i]) < 0)
            return "holds " + ShowCharacter(contents[i]) + " at position " + std::to_string(i + 1) +
                   " of its Contents, not a hexadecimal digit";
    if (contents.size() != kContentsDigits)
        return "has " + std::to_string(contents.size()) + " hexadecimal digits in its Contents, " +
               std::to_string(kContentsDigits) + " expected";
    for (std::size_t i = 0; i < kEepromSize; ++i)
        image[i] = static_cast<std::uint8_t>(16 * HexDigitValue(contents[2 * i]) +
                                             HexDigitValue(contents[2 * i + 1]));
    return std::nullopt;
}

std::string ConfigurationFileText(std::string_view existing, const EepromImage& image,
                                  std::string_view versionLine1, std::string_view versionLine2) {
    // Each call replaces or adds just its key, so the other sections and keys of `existing`
    // survive. In an empty text, the sections appear in the order Version, General, EEprom.
    std::string text = ProfileSetValue(existing, kSectionVersion, kKeyProduct, kProductValue);
    text = ProfileSetValue(text, kSectionGeneral, kKeyVersionLine1, versionLine1);
    text = ProfileSetValue(text, kSectionGeneral, kKeyVersionLine2, versionLine2);
    return ProfileSetValue(text, kSectionEeprom, kKeyContents, ContentsText(image));
}

FileResult ReadProfile(const std::string& path, EepromImage& image, ConfigurationRecord& record) {
    FileResult result;
    // A refusal concerns the file's content. A read failure sets only `error`, leaving `refused`
    // false.
    const auto refuse = [&](const std::string& why) {
        result.error = path + " " + why;
        result.refused = true;
    };
    const bool completed = TrapProc(kModuleMain, "ReadProfile", [&] {
        const WholeFile file = ReadWholeFile(path);
        if (!file.ok) {
            result.error = path + " cannot be read: " + file.error;
            return;
        }
        if (!ProfileHasSection(file.bytes, kSectionEeprom))
            return refuse(std::string("has no ") + kSectionEeprom + " section");
        const auto contents = ProfileLookup(file.bytes, kSectionEeprom, kKeyContents);
        if (!contents)
            return refuse(std::string("has no ") + kKeyContents + " in its " + kSectionEeprom +
                          " section");
        // The profile reader fetches 8192 characters of a value: digits after the image's
        // are never read.
        EepromImage loaded{};
        const std::string_view imageDigits =
            std::string_view(*contents).substr(0, kProfileValueMax);
        if (const auto why = ParseContents(imageDigits, loaded)) return refuse(*why);

        // Decoding into a copy keeps fields the image does not set at the caller's values.
        ConfigurationRecord decoded = record;
        decoded.txtVer[0] = ProfileItem(file.bytes, kSectionGeneral, kKeyVersionLine1, "");
        decoded.txtVer[1] = ProfileItem(file.bytes, kSectionGeneral, kKeyVersionLine2, "");
        result.decode = InterpretEEprom(loaded, decoded);
        // Only a complete load replaces what the caller holds.
        image = loaded;
        record = std::move(decoded);
        result.ok = true;
    });
    // Replaces the whole result: ok and refused become false, and decode, packProblems and
    // notAtomic are emptied.
    if (!completed) result = {false, UnexpectedFailure(path, "read"), false, {}, {}, {}};
    return result;
}

FileResult WriteProfile(const std::string& path, ConfigurationRecord& record, EepromImage& image) {
    FileResult result;
    const auto refuse = [&](const std::string& why) {
        result.error = path + " not saved: " + why;
        result.refused = true;
    };
    const bool completed = TrapProc(kModuleMain, "WriteProfile", [&] {
        // Packing onto a copy leaves the caller's image untouched when packing is refused.
        EepromImage packed = image;
        if (auto problems = PackEEprom(record, packed); !problems.empty()) {
            refuse(DescribePackProblems(problems));
            result.packProblems = std::move(problems);
            return;
        }
        // Checked here because ProfileSetValue throws on CR, LF or NUL.
        if (!ProfileValueWritable(record.txtVer[0]))
            return refuse(std::string(kKeyVersionLine1) + " holds a line break");
        if (!ProfileValueWritable(record.txtVer[1]))
            return refuse(std::string(kKeyVersionLine2) + " holds a line break");

        const WholeFile old = ReadWholeFile(path);
        if (!old.ok && !old.missing) {
            // Saving over a file keeps its other sections, so it must be readable.
            result.error = path + " not saved: the existing file cannot be read: " + old.error;
            return;
        }
        const std::string text =
            ConfigurationFileText(old.bytes, packed, record.txtVer[0], record.txtVer[1]);
        // saved.refused is passed on so that a read-only file counts as refused rather than as a
        // disk failure.
        const SaveOutcome saved = SaveFileKeepingAttributes(path, text);
        if (saved.error) {
            result.error = path + " cannot be written: " + *saved.error;
            result.refused = saved.refused;
            return;
        }
        if (saved.inPlace) result.notAtomic = "written in place, not atomically: " + saved.note;
        // The image and record change only after the save succeeded. The record is decoded back
        // from the saved image.
        image = packed;
        result.decode = InterpretEEprom(image, record);
        result.ok = true;
    });
    if (!completed) result = {false, UnexpectedFailure(path, "saved"), false, {}, {}, {}};
    return result;
}

} // namespace kivo
