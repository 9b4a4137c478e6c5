#include "RxString.h"

#include "LinkTexts.h"
#include "Protocol.h"

namespace kivo {

std::string RxString(Comms& comms, LinkReporter& reporter) {
    std::string line;
    while (line.size() < kMaxLineLength) {
        const std::uint8_t byte = comms.com_Rx(kReplyTimeoutMs);
        if (comms.ComTimeout()) {
            reporter.ShowMessage(kMsgVersionTimeout, MessageIcon::None, kAppTitle);
            return {};
        }
        if (byte == 0 || byte == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
        line.push_back(static_cast<char>(byte));
    }
    return line;
}

} // namespace kivo
