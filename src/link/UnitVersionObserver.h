// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Told of every configuration that came from the unit or went to it, so it can be kept as a
// version of that unit. Called on the link's thread, after the port has closed.
#include <string>

#include "EepromImage.h"

namespace kivo {

enum class UnitVersionEvent {
    Read,         // a complete read
    Write,        // a write the read-back verified
    WriteChanges, // a write of the changed blocks the read-back verified
    MacWrite,     // the MAC block, accepted; the image is the link's with that block
};

class UnitVersionObserver {
  public:
    virtual ~UnitVersionObserver() = default;
    // `versionLine1` and `versionLine2` as the unit last sent them (txtVer[0], txtVer[1]).
    virtual void UnitVersion(UnitVersionEvent event, const EepromImage& image,
                             const std::string& versionLine1, const std::string& versionLine2) = 0;
};

} // namespace kivo
