// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the link shows what it does. The window and the command line each implement it. All
// calls come on the thread that runs the link; ShowMessage blocks until the user has seen the
// message (a window on another thread marshals it with a blocking queued call).
#include <string>

#include "ConfigurationRecord.h"
#include "Decode.h"
#include "EepromImage.h"

namespace kivo {

enum class MessageIcon { None, Critical, Information, Exclamation };

class LinkReporter {
  public:
    virtual ~LinkReporter() = default;

    // A message box with an OK button; caption kAppTitle or kCommsErrorCaption.
    virtual void ShowMessage(const std::string& text, MessageIcon icon,
                             const std::string& caption) = 0;

    // The busy label: caption and visibility change independently.
    virtual void BusyCaption(const std::string& /*caption*/) {}
    virtual void BusyVisible(bool /*visible*/) {}
    // The transfer progress bar, 0..100.
    virtual void Progress(int /*percent*/) {}
    virtual void ProgressVisible(bool /*visible*/) {}
    // ConnectEnable (true) or ConnectDisable (false); with imageLoaded the Write button is on.
    virtual void ConnectionState(bool /*isConnected*/, bool /*imageLoaded*/) {}
    // txtVer(0) and txtVer(1) as the unit sent them (also when the check failed).
    virtual void VersionLines(const std::string& /*banner*/, const std::string& /*compiled*/) {}
    // The speed search selected this lstBaudPC position.
    virtual void RateSelected(int /*rateIndex*/) {}
    // The link's image and record changed: a complete read (with its decode result), or a
    // write or MAC write packed the record (decode null).
    virtual void ImageChanged(const EepromImage& /*image*/, const ConfigurationRecord& /*record*/,
                              const DecodeResult* /*decode*/) {}
    // A complete read was saved as a backup file (path), or could not be (error).
    virtual void BackupSaved(const std::string& /*path*/, const std::string& /*error*/) {}
    // The one line a status line shows: what a command does as it starts ("Reading…"), then how
    // it ended. A failed transfer names how far it got in `where` ("no reply at block 40 of
    // 256"); StatusText joins the two.
    virtual void StatusLine(const std::string& /*line*/, bool /*failed*/,
                            const std::string& /*where*/) {}
    // Advice on the line that is no failure: a USB adapter that slows every exchange, and how
    // to set it up for good. Given once in a run.
    virtual void Advice(const std::string& /*text*/) {}
};

} // namespace kivo
