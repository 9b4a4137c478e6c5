// SPDX-License-Identifier: GPL-3.0-or-later
#include "NearestNames.h"

#include <algorithm>
#include <vector>

namespace kivo::cli {

namespace {

// Edits (insert, delete, replace a character) between two names, letter case ignored.
qsizetype EditDistance(const QString& a, const QString& b) {
    // One rolling row of the distance table is kept: row[j] is the distance from the first i
    // letters of x to the first j of y. `diagonal` carries the previous row's row[j-1]. For "kivo"
    // and "kiwo" the result is 1.
    const QString x = a.toLower(), y = b.toLower();
    std::vector<qsizetype> row(static_cast<std::size_t>(y.size()) + 1);
    for (qsizetype j = 0; j <= y.size(); ++j)
        row[static_cast<std::size_t>(j)] = j;
    for (qsizetype i = 1; i <= x.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= y.size(); ++j) {
            const auto k = static_cast<std::size_t>(j);
            const qsizetype above = row[k];
            row[k] =
                std::min({row[k] + 1, row[k - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

} // namespace

QStringList NearestNames(const QString& name, const QStringList& known) {
    // The limit is a third of the name, at least 2: a 9-letter name allows 3 edits, a 4-letter one
    // 2. `best` starts one above the limit, so nothing farther is ever taken.
    const qsizetype allowed = std::max<qsizetype>(2, name.size() / 3);
    qsizetype best = allowed + 1;
    QStringList nearest;
    for (const QString& candidate : known) {
        const qsizetype distance =
            candidate.compare(name, Qt::CaseInsensitive) == 0 ? 0 : EditDistance(name, candidate);
        // A closer candidate restarts the list. Ties at the best distance fill it, up to three, in
        // the order of `known`.
        if (distance < best) {
            best = distance;
            nearest.clear();
        }
        if (distance == best && nearest.size() < 3) nearest << candidate;
    }
    return nearest;
}

} // namespace kivo::cli
