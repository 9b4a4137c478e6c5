// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// *.Kivo9 configuration files: the whole EEPROM image as 8192 hexadecimal digits plus the two
// firmware version lines, in a profile (INI) text:
//
//   [Version]
//   Kivo9 Pro=Kivo-Dovi Note
//   [General]
//   Version Line 1=<txtVer[0]>
//   Version Line 2=<txtVer[1]>
//   [EEprom]
//   Contents=<8192 hexadecimal digits, byte 0 first>
#include <optional>
#include <string>
#include <string_view>

#include "ConfigurationRecord.h"
#include "Decode.h"
#include "EepromImage.h"
#include "Encode.h"

namespace kivo {

inline constexpr const char* kFileExtension = ".Kivo9";
inline constexpr const char* kSectionVersion = "Version";
inline constexpr const char* kKeyProduct = "Kivo9 Pro";
inline constexpr const char* kProductValue = "Kivo-Dovi Note"; // application title, frmVersion
inline constexpr const char* kSectionGeneral = "General";
inline constexpr const char* kKeyVersionLine1 = "Version Line 1";
inline constexpr const char* kKeyVersionLine2 = "Version Line 2";
inline constexpr const char* kSectionEeprom = "EEprom";
inline constexpr const char* kKeyContents = "Contents";
constexpr std::size_t kContentsDigits = 2 * kEepromSize;

struct FileResult {
    bool ok = false;
    std::string error; // why the file was refused or not saved, for a person
    // The file's or the record's content was refused; otherwise the disk failed (or an unexpected
    // error, reported to the error handler, ended the operation).
    bool refused = false;
    DecodeResult decode;                   // the decoding that followed a successful read or save
    std::vector<PackProblem> packProblems; // the fields that kept a save from packing
    // A save that had to write over the old file rather than replace it: it was not atomic.
    std::string notAtomic; // why, for a person; empty for an atomic save
};

// Loads txtVer[0], txtVer[1] and the image from the file and decodes the image into the record.
// Contents is read as the profile reader fetches it, its first 8192 characters; a file whose
// Contents does not begin with 8192 hexadecimal digits (or that cannot be read, or has no EEprom
// section) is refused whole: image and record stay as they were.
FileResult ReadProfile(const std::string& path, EepromImage& image, ConfigurationRecord& record);

// Packs the record onto the image and saves it over the file, keeping the file's other sections
// and keys, its permissions and its owner. The file is replaced atomically where its folder
// allows (else written in place, and notAtomic says why); a read-only file is refused; nothing
// is written if the record does not pack.
// After saving, the image holds what was saved and is decoded back into the record.
FileResult WriteProfile(const std::string& path, ConfigurationRecord& record, EepromImage& image);

// The image as Contents text: 8192 upper-case hexadecimal digits.
std::string ContentsText(const EepromImage& image);
// Parses Contents text into `image`; on refusal returns why (without the file name) and leaves
// `image` unchanged.
std::optional<std::string> ParseContents(std::string_view contents, EepromImage& image);

// The text of a configuration file saved over `existing` (the old file's text, or empty).
std::string ConfigurationFileText(std::string_view existing, const EepromImage& image,
                                  std::string_view versionLine1, std::string_view versionLine2);

} // namespace kivo
