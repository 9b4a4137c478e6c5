// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoredPortChoices.h"

#include "CliSupport.h"
#include "PortMap.h"
#include "StoredSettings.h"

namespace kivo::cli {

PortSelection SavedSelection(const QString& command, const QCommandLineParser& parser) {
    const StoredSettings settings;
    // A stored value is used even when it came with a problem; the problem is only warned of.
    const auto take = [&](const StoredNumber& number) {
        if (!number.problem.isEmpty()) Warn(command, number.problem);
        return number.value;
    };
    PortSelection selection;
    // Only options missing from the command line take stored values. The stored port counts from
    // 0, so a stored 0 becomes port 1 for ComPortName.
    if (!parser.isSet("port")) selection.port = ComPortName(take(settings.ComPort()) + 1);
    if (!parser.isSet("rate")) selection.rateIndex = take(settings.ComRate());
    if (!parser.isSet("format")) selection.formatIndex = take(settings.ComFormat());
    return selection;
}

bool SaveFoundRate(const PortSelection& selection) {
    StoredSettings settings;
    settings.SetComRate(selection.rateIndex);
    // The port is saved only when ComPortNumber yields a number, and it is stored back counting
    // from 0. The answer is that of Sync.
    if (const auto number = ComPortNumber(selection.port)) settings.SetComPort(*number - 1);
    return settings.Sync();
}

} // namespace kivo::cli
