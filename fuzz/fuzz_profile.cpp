// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the configuration file reader: any file either opens whole or is refused without
// touching what the caller holds, and a file that opens saves and opens again to the same
// image and version lines.
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "ConfigurationFile.h"
#include "FuzzSupport.h"
#include "Profile.h"
#include "RecordDefaults.h"

namespace {

using namespace kivo;
using fuzz::Require;

void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Require(out.good(), "cannot write the input file");
}

// Something else than a start-up form, so that a partial change would show.
EepromImage Marked() {
    EepromImage image{};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7);
    return image;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::AbortOnTrappedErrors();
    fuzz::ScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string input = fuzz::ScratchFolder() + "/input.Kivo9";
    static const std::string saved = fuzz::ScratchFolder() + "/saved.Kivo9";
    static const ConfigurationRecord startup = StartupRecord();
    static const EepromImage marked = Marked();
    WriteInput(input, data, size);

    EepromImage image = marked;
    ConfigurationRecord record = startup;
    const FileResult read = ReadProfile(input, image, record);
    if (!read.ok) {
        if (!read.refused)
            fuzz::Fail("a readable file failed without being refused: " + read.error);
        Require(image == marked && record == startup, "a refused file changed image or record");
        return 0;
    }

    std::remove(saved.c_str());
    const FileResult save = WriteProfile(saved, record, image);
    const bool linesWritable =
        ProfileValueWritable(record.txtVer[0]) && ProfileValueWritable(record.txtVer[1]);
    if (!save.ok && !(save.refused && !linesWritable))
        fuzz::Fail("a configuration that opened did not save: " + save.error);
    if (!save.ok) return 0;

    EepromImage again = marked;
    ConfigurationRecord reread = startup;
    const FileResult second = ReadProfile(saved, again, reread);
    if (!second.ok) fuzz::Fail("a saved file did not open again: " + second.error);
    Require(again == image, "saving and opening changed the image");
    Require(reread == record, "saving and opening changed the record");
    return 0;
}
