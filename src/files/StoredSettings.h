// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-user settings store the window and kivo share: QSettings("Kivo-Dovi", "Kivo-Dovi"),
// on Linux ~/.config/Kivo-Dovi/Kivo-Dovi.conf (XDG_CONFIG_HOME in place of ~/.config).
//   [Settings]     MainLeft, MainTop, MainWidth, MainHeight (twips), Path, FileName, ComPort,
//                  ComRate (the list position + 2), ComFormat; every value is stored as text
//   [RecentFiles]  Files
//   [Ports]        COM1..COM16: the device a COMn stands for
// Each key is read and checked here and nowhere else, so that the window and kivo take the
// same value from the same stored text.
#include <QSettings>
#include <QString>
#include <QStringList>

namespace kivo {

// A number read from the store: the stored one when it is valid, else the key's default.
// `problem` tells a person why a stored value was not used; a missing key is not a problem.
struct StoredNumber {
    int value = 0;
    QString problem;
};

class StoredSettings {
  public:
    StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    // The store's file, for people.
    QString Location() const;

    // Group "Settings". Numbers are whole decimal numbers, spaces around them allowed; a
    // fraction rounds to the nearest whole number, halves to the even one.
    StoredNumber MainLeft() const;               // twips
    StoredNumber MainTop() const;                // twips
    StoredNumber ComPort() const;                // lstComPort position: 0 for COM1 (default 0)
    StoredNumber ComRate() const;                // lstBaudPC position (default 1, "2400")
    StoredNumber ComFormat() const;              // lstPCFormat position (default 18, "N,8,1")
    QString Path(const QString& fallback) const; // the current file's folder
    QString FileName() const;                    // the current file's name, "" when none

    void SetGeometry(int left, int top, int width, int height); // twips
    void SetPath(const QString& path);
    void SetFileName(const QString& name);
    void SetComPort(int position);
    void SetComRate(int position);
    void SetComFormat(int position);

    // Group "RecentFiles": the paths as stored, newest first.
    QStringList RecentFiles() const;
    void SetRecentFiles(const QStringList& paths);

    // Group "Ports": the device mapped to COMn (1..16), empty when none is.
    QString PortMapping(int number) const;
    // An empty device removes the mapping.
    void SetPortMapping(int number, const QString& device);

    // Writes what was set; false when the store could not be written.
    bool Sync();

  private:
    QSettings store_;
};

} // namespace kivo
