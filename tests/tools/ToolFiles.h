#pragma once
// Configuration files for the tool tests: written from a record or an image, read back, and
// compared byte for byte.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

#include "ConfigurationFile.h"
#include "Encode.h"
#include "RecordDefaults.h"

namespace kivo::test {

// A case's description as a test name: letters and digits, the rest as underscores; a run of
// one letter or digit written as that and its length ("mmmmmm" as "mx6").
inline std::string CaseName(std::string_view text) {
    std::string name;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        std::size_t run = 1;
        while (i + run < text.size() && text[i + run] == c)
            ++run;
        if (!std::isalnum(static_cast<unsigned char>(c)))
            name.append(run, '_');
        else if (run > 3)
            name += std::string(1, c) + "x" + std::to_string(run);
        else
            name.append(run, c);
        i += run;
    }
    return name;
}

// Names the cases of a parameterised test by what `Describe(case)` says of each.
struct ByDescription {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
        return CaseName(Describe(param.param));
    }
};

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
