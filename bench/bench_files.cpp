// SPDX-License-Identifier: GPL-3.0-or-later
// Configuration files: load + decode, save (pack, file text, atomic replace, decode) and the
// hexadecimal Contents on their own, on real files in a temporary folder.
#include <benchmark/benchmark.h>

#include <string>

#include <QTemporaryDir>

#include "ConfigurationFile.h"
#include "RecordDefaults.h"

namespace {

// A configuration as a site would have it: every message slot in use.
kivo::ConfigurationRecord SiteRecord() {
    // Starting from StartupRecord keeps every field not set below at its start-up value, so only
    // the slots differ from a fresh record.
    kivo::ConfigurationRecord record = kivo::StartupRecord();
    for (std::size_t k = 0; k < kivo::kSlotCount; ++k) {
        // Each slot gets a distinct number, e.g. slot 3 gets "1000003", so no two slots share a
        // RIC.
        record.txtRIC[k] = std::to_string(1000000 + k);
        record.txtMsg[k] = "Alarm message of slot " + std::to_string(k);
    }
    record.txtVer = {"Trelliwave Mk9 Version 3.10", "Compiled on 04/03/2024", ""};
    return record;
}

void LoadAndDecode(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("site.Kivo9").toStdString();
    kivo::ConfigurationRecord site = SiteRecord();
    kivo::EepromImage siteImage{};
    // The file is written once, before timing, so each iteration measures only the read and decode
    // of an existing file.
    kivo::WriteProfile(path, site, siteImage);
    for (auto _ : state) {
        // A fresh image and start-up record each iteration make every decode start from the same
        // state.
        kivo::EepromImage image{};
        kivo::ConfigurationRecord record = kivo::StartupRecord();
        const kivo::FileResult result = kivo::ReadProfile(path, image, record);
        // A failed read marks the benchmark as skipped with the read's error text instead of
        // timing a failing path.
        if (!result.ok) state.SkipWithError(result.error.c_str());
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(LoadAndDecode)->Unit(benchmark::kMicrosecond);

void Save(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("bench.Kivo9").toStdString();
    kivo::EepromImage image{};
    kivo::ConfigurationRecord record = SiteRecord();
    for (auto _ : state) {
        // After the first iteration the same path already exists, so every timed save replaces an
        // existing file.
        const kivo::FileResult result = kivo::WriteProfile(path, record, image);
        if (!result.ok) state.SkipWithError(result.error.c_str());
    }
}
BENCHMARK(Save)->Unit(benchmark::kMicrosecond);

void ContentsRoundTrip(benchmark::State& state) {
    kivo::EepromImage image{}, parsed{};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7);
    for (auto _ : state) {
        const std::string text = kivo::ContentsText(image);
        benchmark::DoNotOptimize(kivo::ParseContents(text, parsed));
    }
}
BENCHMARK(ContentsRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace
