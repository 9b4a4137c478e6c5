// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Configuration files for the tool tests: written from a record or an image, read back, and
// compared byte for byte.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "CaseName.h"
#include "ConfigurationFile.h"
#include "Encode.h"
#include "RecordDefaults.h"

namespace kivo::test {

inline constexpr const char* kBanner = "Trelliwave Mk9 Version 3.10";
inline constexpr const char* kCompiled = "Compiled on Jan  1 2024";

// The start-up form packed onto an image of zeros.
inline EepromImage StartupImage(const std::function<void(ConfigurationRecord&)>& edit = {}) {
    ConfigurationRecord record = StartupRecord();
    if (edit) edit(record);
    EepromImage image{};
    const auto problems = PackEEprom(record, image);
    EXPECT_TRUE(problems.empty()) << DescribePackProblems(problems);
    return image;
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// `image` as the configuration file `name` in `dir`, after `before` (other sections).
inline QString SaveImage(const QTemporaryDir& dir, const QString& name, const EepromImage& image,
                         const std::string& banner = kBanner, const std::string& before = {}) {
    const QString path = dir.filePath(name);
    const std::string text = ConfigurationFileText(before, image, banner, kCompiled);
    WriteBytes(path, QByteArray::fromStdString(text));
    return path;
}

// A configuration file `name` in `dir`: the start-up form after `edit`, saved as File, Save
// saves it.
inline QString MakeFile(const QTemporaryDir& dir, const QString& name,
                        const std::function<void(ConfigurationRecord&)>& edit = {}) {
    ConfigurationRecord record = StartupRecord();
    if (edit) edit(record);
    EepromImage image{};
    const QString path = dir.filePath(name);
    EXPECT_TRUE(WriteProfile(path.toStdString(), record, image).ok) << path.toStdString();
    return path;
}

struct Opened {
    EepromImage image{};
    ConfigurationRecord record = StartupRecord();
    FileResult result;
};

inline Opened Open(const QString& path) {
    Opened o;
    o.result = ReadProfile(path.toStdString(), o.image, o.record);
    EXPECT_TRUE(o.result.ok) << o.result.error;
    return o;
}

} // namespace kivo::test
