// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding and packing a full configuration: the work done after every read and file load and
// before every write and save.
#include <benchmark/benchmark.h>

#include "Decode.h"
#include "Encode.h"
#include "FieldCatalogue.h"
#include "RecordDefaults.h"

namespace {

using namespace kivo;

// A configuration with every message slot used.
ConfigurationRecord BusyRecord() {
    ConfigurationRecord r = StartupRecord();
    for (std::size_t k = 0; k < kSlotCount; ++k) {
        r.txtRIC[k] = std::to_string(1000000 + k);
        // Long texts with the slot number make every message field non-empty and different.
        r.txtMsg[k] = "Alarm input message number " + std::to_string(k) + " with some text";
        // The function list cycles 0 to 3, e.g. slot 5 gets 1.
        r.lstFunc[k] = static_cast<int>(k % 4);
    }
    r.txtIP = {"192", "168", "1", "20"};
    return r;
}

void BM_Decode(benchmark::State& state) {
    EepromImage image{};
    // The image is packed once from the busy record, so the loop times only decoding into the
    // reused record.
    PackEEprom(BusyRecord(), image);
    ConfigurationRecord record = StartupRecord();
    for (auto _ : state) {
        DecodeResult result = InterpretEEprom(image, record);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_Decode);

void BM_DecodeErasedImage(benchmark::State& state) {
    EepromImage image;
    // Filling with 0xFF times the decode path in which problems are reported.
    image.fill(0xFF); // every record reports problems
    ConfigurationRecord record = StartupRecord();
    for (auto _ : state) {
        DecodeResult result = InterpretEEprom(image, record);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_DecodeErasedImage);

void BM_Pack(benchmark::State& state) {
    const ConfigurationRecord record = BusyRecord();
    EepromImage image{};
    for (auto _ : state) {
        // Each iteration packs into the same image; keeping the problems and the image stops the
        // packing from being optimised away.
        auto problems = PackEEprom(record, image);
        benchmark::DoNotOptimize(problems);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_Pack);

void BM_CatalogueGetAll(benchmark::State& state) {
    const ConfigurationRecord record = BusyRecord();
    for (auto _ : state)
        for (const FieldInfo& field : FieldCatalogue()) {
            std::string text = field.Get(record);
            benchmark::DoNotOptimize(text);
        }
}
BENCHMARK(BM_CatalogueGetAll);

} // namespace
