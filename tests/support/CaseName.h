// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names for the cases of parameterised tests, taken from what each case says of itself.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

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

} // namespace kivo::test
