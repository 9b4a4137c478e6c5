// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ConfigurationRecord <-> JSON: one object keyed by the control names, arrays for the control
// arrays. Texts are strings, list fields list positions (-1 = no selection), check boxes 0 or 1,
// optSynth and optECTX booleans.
#include <optional>
#include <string>
#include <string_view>

#include <QJsonObject>

#include "ConfigurationRecord.h"

namespace kivo {

QJsonObject RecordToJsonObject(const ConfigurationRecord& record);
// UTF-8 JSON text for people: members in the record's order, texts of an array one per line.
std::string RecordToJson(const ConfigurationRecord& record);

// Fills `record` from a complete JSON record. Every key must be present with its type and array
// length, list positions within their lists, texts within Latin-1; unknown keys are refused.
// Nullopt on success; otherwise the reason (naming the key) and `record` is unchanged.
std::optional<std::string> RecordFromJsonObject(const QJsonObject& object,
                                                ConfigurationRecord& record);
std::optional<std::string> RecordFromJson(std::string_view json, ConfigurationRecord& record);

} // namespace kivo
