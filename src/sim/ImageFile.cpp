// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageFile.h"

#include <algorithm>

#include "ConfigurationFile.h"
#include "Encode.h"
#include "Profile.h"
#include "RecordDefaults.h"
#include "UnitImageFile.h"
#include "WholeFile.h"

namespace kivo::sim {

namespace {

// Compares the extension to the tail of the path, back to front and ignoring case, so "unit.KIVO9"
// also counts.
bool EndsWithKivo9(const std::string& path) {
    const std::string ext = kFileExtension;
    if (path.size() < ext.size()) return false;
    return std::equal(ext.rbegin(), ext.rend(), path.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

} // namespace

// The order matters. A missing file only sets raw by its name. A file with the EEprom section is
// read as a configuration at any size. Only otherwise must it be exactly kEepromSize raw bytes.
// Missing version lines become empty.
std::optional<std::string> LoadImageFile(ImageFile& file, EepromImage& image) {
    const WholeFile whole = ReadWholeFile(file.path);
    if (whole.missing) {
        file.raw = !EndsWithKivo9(file.path);
        return std::nullopt;
    }
    if (!whole.ok) return file.path + ": " + whole.error;
    if (ProfileHasSection(whole.bytes, kSectionEeprom)) {
        const auto contents = ProfileLookup(whole.bytes, kSectionEeprom, kKeyContents);
        if (!contents) return file.path + ": no Contents in its EEprom section";
        if (auto error = ParseContents(*contents, image)) return file.path + " " + *error;
        file.raw = false;
        file.versionLine1 = ProfileItem(whole.bytes, kSectionGeneral, kKeyVersionLine1, "");
        file.versionLine2 = ProfileItem(whole.bytes, kSectionGeneral, kKeyVersionLine2, "");
        return std::nullopt;
    }
    // Refused without touching `image`.
    if (whole.bytes.size() != kEepromSize)
        return file.path + ": neither a configuration file nor " + std::to_string(kEepromSize) +
               " raw bytes";
    std::copy(whole.bytes.begin(), whole.bytes.end(), image.begin());
    file.raw = true;
    return std::nullopt;
}

// A raw file gets the image bytes as they are. A configuration file is saved with the version
// lines kept from loading.
std::optional<std::string> SaveImageFile(const ImageFile& file, const EepromImage& image) {
    if (file.raw)
        return ReplaceFileAtomically(
            file.path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
    return SaveUnitImage(file.path, image, file.versionLine1, file.versionLine2);
}

EepromImage FactoryImage() {
    // Zero-initialised, so any bytes PackEEprom leaves alone read as zero.
    EepromImage image{};
    PackEEprom(StartupRecord(), image);
    return image;
}

} // namespace kivo::sim
