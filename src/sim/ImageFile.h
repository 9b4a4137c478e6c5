// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the simulated unit keeps its EEPROM between runs: a configuration file (*.Kivo9) or a
// raw 4096-byte file.
#include <optional>
#include <string>

#include "EepromImage.h"

namespace kivo::sim {

struct ImageFile {
    std::string path;
    bool raw = false; // 4096 bytes as they are, else a configuration file
    // Version lines written into a configuration file the unit creates.
    std::string versionLine1;
    std::string versionLine2;
};

// Loads the image from `file.path`. A missing file leaves `image` as it is (the file is made
// on the first save; raw unless its name ends in .Kivo9). Returns why a file was refused.
std::optional<std::string> LoadImageFile(ImageFile& file, EepromImage& image);
// Replaces the file atomically; a configuration file keeps its other sections and keys.
std::optional<std::string> SaveImageFile(const ImageFile& file, const EepromImage& image);
// The image of a unit fresh from the factory: the utility's start-up configuration.
EepromImage FactoryImage();

} // namespace kivo::sim
