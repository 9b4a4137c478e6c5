// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageChecksum.h"

#include <QByteArrayView>
#include <QCryptographicHash>

namespace kivo {

// The view wraps the image's bytes without owning them. toHex gives two lower-case digits per
// byte.
std::string ImageSha256(const EepromImage& image) {
    const QByteArrayView bytes(image.data(), static_cast<qsizetype>(image.size()));
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

} // namespace kivo
