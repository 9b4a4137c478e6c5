// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The link's reports on their way to the front end, with what a provisioning run needs of them
// kept: the unit's version lines, how the last failed command ended, and whether the port
// could not be opened.
#include <string>

#include "LinkReporter.h"

namespace kivo::provision {

class LinkTap : public LinkReporter {
  public:
    explicit LinkTap(LinkReporter& next) : next_(next) {}

    // Forgets what the last unit's commands left.
    void Clear();
    const std::string& Banner() const { return banner_; }
    const std::string& Compiled() const { return compiled_; }
    // The status line a failed command ended with (with how far it got), else its last message.
    std::string Failure() const;
    // A command since Clear() could not open the port.
    bool PortFailed() const { return portFailed_; }

    void ShowMessage(const std::string& text, MessageIcon icon,
                     const std::string& caption) override;
    void BusyCaption(const std::string& caption) override { next_.BusyCaption(caption); }
    void BusyVisible(bool visible) override { next_.BusyVisible(visible); }
    void Progress(int percent) override { next_.Progress(percent); }
    void ProgressVisible(bool visible) override { next_.ProgressVisible(visible); }
    void ConnectionState(bool isConnected, bool imageLoaded) override {
        next_.ConnectionState(isConnected, imageLoaded);
    }
    void VersionLines(const std::string& banner, const std::string& compiled) override;
    void RateSelected(int rateIndex) override { next_.RateSelected(rateIndex); }
    void ImageChanged(const EepromImage& image, const ConfigurationRecord& record,
                      const DecodeResult* decode) override {
        next_.ImageChanged(image, record, decode);
    }
    void BackupSaved(const std::string& path, const std::string& error) override {
        next_.BackupSaved(path, error);
    }
    void StatusLine(const std::string& line, bool failed, const std::string& where) override;

  private:
    LinkReporter& next_;
    std::string banner_;
    std::string compiled_;
    std::string lastMessage_;
    std::string lastFailedStatus_;
    bool portFailed_ = false;
};

} // namespace kivo::provision
