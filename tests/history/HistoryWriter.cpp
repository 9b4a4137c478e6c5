// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps COUNT versions of one unit in FOLDER, as fast as it can: each a different image
// (byte 100 counts, byte 101 is TAG). The test runs two at once.
#include <QCoreApplication>

#include <cstdio>
#include <string>

#include "HistoryStore.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fputs("usage: history_writer FOLDER COUNT TAG\n", stderr);
        return 1;
    }
    kivo::history::HistoryStore store(argv[1]);
    const int count = std::stoi(argv[2]);
    const int tag = std::stoi(argv[3]);
    for (int i = 0; i < count; ++i) {
        kivo::history::NewVersion version;
        version.image.fill(0);
        const std::uint8_t mac[] = {0x50, 0x46, 0x4A, 0x00, 0x00, 0x2C};
        for (std::size_t b = 0; b < std::size(mac); ++b)
            version.image[kivo::kMacAddress + b] = mac[b];
        version.image[100] = static_cast<std::uint8_t>(i);
        version.image[101] = static_cast<std::uint8_t>(tag);
        version.versionLine1 = "writer " + std::to_string(tag);
        version.versionLine2 = std::to_string(i);
        const auto recorded = store.Record(version);
        if (!recorded.kept) {
            std::fprintf(stderr, "version %d not kept: %s\n", i, recorded.error.c_str());
            return 3;
        }
    }
    return 0;
}
