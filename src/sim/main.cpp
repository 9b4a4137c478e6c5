// SPDX-License-Identifier: GPL-3.0-or-later
// kivo-sim: a simulated Kivo9 unit on a pseudo-terminal, to try the utility without a unit.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>

#include "Driver.h"
#include "ImageFile.h"
#include "ProgramHelp.h"
#include "Pty.h"
#include "SimUnit.h"

namespace {

// Set by OnSignal and handed to driver.Run. It is atomic because a signal handler writes it while
// the main flow reads it.
std::atomic<bool> gStop = false;
void OnSignal(int) {
    gStop = true;
}

// One command-line option. A null value makes it a switch that takes no argument; the loop in main
// picks the matching addOption form from that.
struct Option {
    const char* name;
    const char* help;
    const char* value; // nullptr for a switch
};

// clang-format off
constexpr Option kOptions[] = {
    {"eeprom", "EEPROM contents: a .Kivo9 configuration file or 4096 raw bytes (or give FILE "
               "as the argument). Written back (atomically) after accepted writes; made on the "
               "first write if missing. Without it the unit starts with the utility's start-up "
               "configuration and keeps nothing.",
     "file"},
    {"link", "Also make <path> a symbolic link to the pseudo-terminal (removed at exit).", "path"},
    {"rate", "The unit's rate; it hears nothing from a port set to another rate. Default 9600.",
     "baud"},
    {"format", "The unit's character format, parity,data bits,stop bits. Default N,8,1.",
     "P,D,S"},
    {"banner", "First version line. Default \"Trelliwave Mk9 Version 3.10\".", "text"},
    {"compiled", "Second version line. Default \"Compiled on <build date>\".", "text"},
    {"reset-silence", "After a reset the unit is deaf for this long. Default 1500.", "ms"},
    {"latency", "Extra delay before every reply.", "ms"},
    {"pace", "Send and take every byte at the line time of the unit's rate (10 bits a byte at "
             "N,8,1), like a real serial line. Without it replies come at once.", nullptr},
    {"adapter-latency", "Hold reply bytes as a USB adapter's chip does: passed on once 62 are "
                        "waiting, or <ms> after the last bytes were passed on (16 is a common "
                        "adapter's default).",
     "ms"},
    {"pace-bytes", "With --pace: hand reply bytes over one at a time, each when due, as a UART "
                   "without a FIFO does (default: in 1 ms bursts, as a FIFO or USB adapter).",
     nullptr},
    {"no-version", "Fault: no answer to the version request.", nullptr},
    {"poll-reply", "Fault: answer the presence poll with this byte (hex) instead of 11.", "hex"},
    {"nak-block", "Fault: refuse (15h) the first <count> writes of block <b> (count 1000 when "
                  "left out).", "b[:count]"},
    {"no-ack-block", "Fault: never answer a write of block <b>.", "b"},
    {"corrupt-read", "Fault: read replies carry the byte at <address> with its lowest bit "
                     "flipped.", "address"},
    {"truncate-read", "Fault: read replies stop after <n> of their 35 bytes.", "n"},
    {"extra-byte", "Fault: the read reply of block <b> has a 36th byte.", "b"},
    {"ascii-nibbles", "Fault: send nibbles with their upper bits set (\"0\"..\"?\").", nullptr},
    {"stall-after", "Fault: fall silent for good after sending <n> bytes.", "n"},
    {"read-pause", "Fault: every read reply stops for <ms> after its first <n> bytes (2 when left "
                   "out).", "ms[:n]"},
    {"bad-store", "Fault: the first <count> accepted writes of block <b> store a wrong bit (count "
                  "1000 when left out).", "b[:count]"},
    {"vanish-at-block", "Fault: a write of block <b> takes the unit's port away, as a pulled USB "
                        "adapter (kivo-sim ends).", "b"},
    {"mute", "Fault: answer nothing at all.", nullptr},
    {"log-blocks", "Log every block read and written (otherwise only those that go wrong).",
     nullptr},
    {"quiet", "Do not log what the unit does.", nullptr},
};
// clang-format on

void Say(const std::string& text) {
    // Flushed after every line, so a program reading stdout through a pipe gets the
    // pseudo-terminal path at once, not when the buffer fills.
    std::fprintf(stdout, "%s\n", text.c_str());
    std::fflush(stdout);
}

// Prints the message with the program prefix on stderr and returns 1, so main can return the call
// straight as its exit status.
int Fail(const std::string& text) {
    std::fprintf(stderr, "kivo-sim: %s\n", text.c_str());
    return 1;
}

// Succeeds only when Qt parses the whole text in the given base and the result is not negative, so
// "-5" and "12x" are refused. The value is overwritten even on failure. Every caller then fails,
// so the leftover value is never used.
bool ToInt(const QString& text, int base, long long& value) {
    bool ok = false;
    value = text.toLongLong(&ok, base);
    return ok && value >= 0;
}

} // namespace

// Validates every option before touching the terminal. It builds the unit's Config and Faults and
// the DriverOptions, loads the EEPROM image, opens the pseudo-terminal, then builds the Unit and
// the Driver. After that it prints the path and the settings, hooks up logging and saving, and
// runs until a signal sets gStop.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("kivo-sim");
    QCoreApplication::setApplicationVersion(KIVO_VERSION);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "A simulated Kivo9 unit. It opens a pseudo-terminal, prints its path on the first line "
        "and then behaves as a unit on that serial port: presence poll, version lines, block "
        "read and write with checksum and acknowledgement, MAC block, reset and transmitter "
        "modes. Map a port of the utility to the path (kivo ports --map COM1=<path>) and use "
        "the unit's rate. Ctrl+C stops it.");
    parser.addHelpOption();
    parser.addVersionOption();
    // Options with a value name take an argument, such as --rate 9600; the others are plain
    // switches.
    for (const Option& o : kOptions) {
        if (o.value)
            parser.addOption({o.name, o.help, o.value});
        else
            parser.addOption({o.name, o.help});
    }
    parser.addPositionalArgument("FILE", "The EEPROM file, as with --eeprom.", "[FILE]");
    kivo::ProcessCommandLine(parser, app.arguments(), "kivo-sim [options] [FILE]");
    // The file may be named once only: two positional arguments, or a positional argument together
    // with --eeprom, are refused.
    if (parser.positionalArguments().size() > 1 ||
        (parser.positionalArguments().size() == 1 && parser.isSet("eeprom")))
        return Fail("give the EEPROM file once, as FILE or with --eeprom");
    // Empty when no file is named; the check before loading treats that as "no file", so nothing
    // is saved.
    const QString eeprom = parser.positionalArguments().isEmpty() ? parser.value("eeprom")
                                                                  : parser.positionalArguments()[0];

    kivo::sim::Config config;
    // A scratch value reused by each numeric loop below; each parse overwrites it before it is
    // read.
    long long number = 0;
    if (parser.isSet("banner")) config.banner = parser.value("banner").toStdString();
    if (parser.isSet("compiled")) config.compiled = parser.value("compiled").toStdString();
    kivo::sim::Faults& faults = config.faults;
    faults.noVersion = parser.isSet("no-version");
    faults.asciiNibbles = parser.isSet("ascii-nibbles");
    faults.mute = parser.isSet("mute");
    // Numeric options: name, base, target.
    struct NumberOption {
        const char* name;
        int base;
        long long max;
        std::function<void(long long)> set;
    };
    // Each lambda captures config and faults by reference and writes the parsed value straight
    // into them. poll-reply is read in base 16, so "1f" means 31 and "1ff" (511) is over its 255
    // limit.
    const NumberOption numbers[] = {
        {"reset-silence", 10, 600000, [&](long long v) { config.resetSilenceMs = int(v); }},
        {"poll-reply", 16, 255, [&](long long v) { faults.pollReply = std::uint8_t(v); }},
        {"no-ack-block", 10, 255, [&](long long v) { faults.noAckBlock = int(v); }},
        {"corrupt-read", 10, 4095, [&](long long v) { faults.corruptAddress = int(v); }},
        {"truncate-read", 10, 35, [&](long long v) { faults.truncateRead = int(v); }},
        {"extra-byte", 10, 255, [&](long long v) { faults.extraByteBlock = int(v); }},
        {"stall-after", 10, 1LL << 40, [&](long long v) { faults.stallAfterBytes = v; }},
        {"vanish-at-block", 10, 239, [&](long long v) { faults.vanishAtBlock = int(v); }},
    };
    for (const NumberOption& o : numbers) {
        if (!parser.isSet(o.name)) continue;
        // Both a parse failure and a value above the entry's limit end the program before anything
        // is opened.
        if (!ToInt(parser.value(o.name), o.base, number) || number > o.max)
            return Fail(std::string("--") + o.name + ": not a number in range");
        o.set(number);
    }
    // Block faults with an optional count: <block>[:<count>].
    struct BlockCountOption {
        const char* name;
        int& block;
        int& count;
    };
    // The references bind directly to the Faults fields, so the loop below fills them without
    // per-option code.
    const BlockCountOption blockCounts[] = {
        {"nak-block", faults.nakBlock, faults.nakCount},
        {"bad-store", faults.badStoreBlock, faults.badStoreCount},
    };
    for (const BlockCountOption& o : blockCounts) {
        if (!parser.isSet(o.name)) continue;
        const QStringList parts = parser.value(o.name).split(':');
        // Count used when no ":count" follows. "7" gives block 7, count 1000; "7:3" gives count 3;
        // "7:3:1" is refused because it splits into three parts.
        long long count = 1000;
        if (parts.size() > 2 || !ToInt(parts[0], 10, number) || number > 255 ||
            (parts.size() == 2 && (!ToInt(parts[1], 10, count) || count > 1000000)))
            return Fail(std::string("--") + o.name + ": expected <block>[:<count>]");
        o.block = int(number);
        o.count = int(count);
    }

    kivo::sim::DriverOptions driverOptions;
    long long rate = 9600;
    // Parsed only when given; otherwise 9600. Zero is refused here, since ToInt already rejects
    // negatives.
    if (parser.isSet("rate") && (!ToInt(parser.value("rate"), 10, rate) || rate == 0))
        return Fail("--rate: not a rate");
    // An empty result means the format text was refused; the parsed line also supplies the rate
    // and format printed below.
    const auto line = kivo::sim::ParseLineFormat(
        int(rate), parser.isSet("format") ? parser.value("format").toStdString() : "N,8,1");
    if (!line) return Fail("--format: expected parity,data bits,stop bits such as N,8,1");
    driverOptions.line = *line;
    // --pace-bytes implies --pace, so giving it alone still paces the line.
    driverOptions.pace = parser.isSet("pace") || parser.isSet("pace-bytes");
    driverOptions.paceBytes = parser.isSet("pace-bytes");
    // Milliseconds: name, target.
    const std::pair<const char*, int*> milliseconds[] = {
        {"latency", &driverOptions.latencyMs},
        {"adapter-latency", &driverOptions.adapterLatencyMs},
    };
    // Both millisecond options share the same 0 to 60000 range and are written through the pointer
    // into driverOptions.
    for (const auto& [name, target] : milliseconds) {
        if (!parser.isSet(name)) continue;
        if (!ToInt(parser.value(name), 10, number) || number > 60000)
            return Fail(std::string("--") + name + ": not a number of milliseconds");
        *target = int(number);
    }
    if (parser.isSet("read-pause")) {
        const QStringList parts = parser.value("read-pause").split(':');
        // Starts from the DriverOptions default, so "--read-pause 200" changes only the pause and
        // keeps the default byte count.
        long long after = driverOptions.readPauseAfter;
        if (parts.size() > 2 || !ToInt(parts[0], 10, number) || number > 60000 ||
            (parts.size() == 2 && (!ToInt(parts[1], 10, after) || after > 35)))
            return Fail("--read-pause: expected <ms>[:<bytes>]");
        driverOptions.readPauseMs = int(number);
        driverOptions.readPauseAfter = int(after);
    }

    // The unit starts from this image unless a file is named, in which case LoadImageFile fills
    // it.
    kivo::EepromImage image = kivo::sim::FactoryImage();
    std::optional<kivo::sim::ImageFile> file;
    bool fileIsNew = false;
    if (!eeprom.isEmpty()) {
        file = kivo::sim::ImageFile{eeprom.toStdString(), false, config.banner, config.compiled};
        // Checked before loading; it is used only to choose the start-up message.
        fileIsNew = !QFileInfo::exists(eeprom);
        if (const auto error = kivo::sim::LoadImageFile(*file, image)) return Fail(*error);
    }

    std::string error;
    // Every option error has already returned by now, so a bad option never leaves a
    // pseudo-terminal open.
    const auto pty = kivo::sim::Pty::Open(error);
    if (!pty) return Fail(error);
    // The driver puts the port at its idle settings: before anyone can know the port's path,
    // or a program that opened it at once would find its own settings changed.
    kivo::sim::Unit unit(config, image);
    kivo::sim::Driver driver(*pty, unit, driverOptions);
    // The link is made only after the driver has set the port to its idle settings, so a program
    // opening the link also finds those settings.
    if (parser.isSet("link") && !pty->Link(parser.value("link").toStdString(), error))
        return Fail(error);

    // For example "9600,N,8,1" with the defaults.
    const std::string settings = std::to_string(line->baudRate) + "," + line->parity + "," +
                                 std::to_string(line->dataBits) + "," +
                                 std::to_string(line->stopBits);
    // The path goes alone on the first line of stdout, so a script can read it without parsing the
    // messages that follow.
    Say(pty->SlavePath());
    Say("kivo-sim: a simulated Kivo9 unit answers on " + pty->SlavePath() +
        (parser.isSet("link") ? " (link " + parser.value("link").toStdString() + ")" : "") +
        " at " + settings + (driverOptions.pace ? ", paced to the line time" : "") + ".");
    // One of three messages: no file, so nothing is saved; a named file that does not exist yet;
    // or an existing file that is loaded and written back.
    Say(!file ? "kivo-sim: EEPROM holds the start-up configuration; nothing is saved."
        : fileIsNew
            ? "kivo-sim: " + file->path +
                  " does not exist yet: the unit starts from the start-up configuration; saved "
                  "after the first write."
            : "kivo-sim: EEPROM from " + file->path + ", saved back after accepted writes.");
    Say("kivo-sim: map a port to it (kivo ports --map COM1=" + pty->SlavePath() + ") and use " +
        std::to_string(line->baudRate) + " baud. Ctrl+C stops.");

    const bool quiet = parser.isSet("quiet");
    const bool logBlocks = parser.isSet("log-blocks");
    // Each message is prefixed with local time to the millisecond. --quiet silences every message,
    // including notes and save results, but not the start-up lines printed above.
    const auto log = [quiet](const std::string& text) {
        if (!quiet)
            Say(QDateTime::currentDateTime().toString("HH:mm:ss.zzz ").toStdString() + text);
    };
    // Events other than block reads and writes, including MAC blocks, are always logged. Block
    // reads and writes are logged only with --log-blocks, or when the unit stayed silent or
    // refused a write.
    driver.onEvent = [&](const kivo::sim::Event& event) {
        if (logBlocks || (event.kind != kivo::sim::Event::Kind::ReadBlock &&
                          event.kind != kivo::sim::Event::Kind::WriteBlock))
            log(Describe(event));
        else if (!event.answered ||
                 (event.kind == kivo::sim::Event::Kind::WriteBlock && !event.accepted))
            log(Describe(event)); // block traffic is logged only when it goes wrong
    };
    driver.onNote = log;
    // Does nothing without a file. A failed save is logged, not fatal, so the unit keeps
    // answering.
    driver.onImageChanged = [&](const kivo::EepromImage& changed) {
        if (!file) return;
        if (const auto why = kivo::sim::SaveImageFile(*file, changed))
            log("EEPROM not saved: " + *why);
        else
            log("EEPROM saved to " + file->path);
    };

    // Installed only after set-up, so an interrupt during start-up still ends the process the
    // default way.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGHUP, OnSignal);
    // Returns when the driver stops; the exit status is then 0 whatever ended the run.
    driver.Run(gStop);
    return 0;
}
