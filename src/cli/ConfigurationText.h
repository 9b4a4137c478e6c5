// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A configuration for a person, as kivo show prints it.
#include <QString>

#include "ConfigurationRecord.h"

namespace kivo::cli {

// The sections of kivo show; `name` is the configuration's file name as shown under General.
QString ConfigurationForPeople(const QString& name, const ConfigurationRecord& record);

} // namespace kivo::cli
