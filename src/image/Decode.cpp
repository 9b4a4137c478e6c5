// SPDX-License-Identifier: GPL-3.0-or-later
#include "Decode.h"

#include <string_view>

#include "Codecs.h"
#include "FieldCatalogue.h"
#include "Layout.h"
#include "RecordDefaults.h"
#include "Synth.h"
#include "TextNumbers.h"

namespace kivo {
namespace {

using E = Encoding;
using F = FieldId;

// A field whose bytes have no valid form takes the value of a freshly started, reset window.
const ConfigurationRecord& ResetValues() {
    // Built once on first use and shared by every decode; Problem copies single elements out of
    // it.
    static const ConfigurationRecord reset = StartupRecord();
    return reset;
}

// A byte as shown in problem texts: 255 gives "0xFF", 7 gives "0x07".
std::string ByteText(int byte) {
    return "0x" + Hex2(byte);
}

// Decodes one image into one record for InterpretEEprom and holds references to the image, record
// and result, so it must not outlive them. Row runs once per layout row, writing that row's fields
// or, when the bytes have no valid form, the reset value plus a problem; DeriveSynth runs after
// all rows because it reads the counter texts the rows filled in.
class Decoder {
  public:
    Decoder(const EepromImage& image, ConfigurationRecord& record, DecodeResult& result)
        : image_(image), record_(record), result_(result) {}

    void Row(const LayoutRow& row) {
        const int a = row.address;
        switch (row.encoding) {
        case E::MessageRecord:
        case E::ShortMessageRecord:
            Slot(a, row.index, row.encoding == E::MessageRecord);
            break;
        case E::TenthsByte:
        case E::WholeByte:
        case E::DecimalByte:
        case E::HexByte:
            // One-byte numbers are read with Byte, which checks no bounds, and formatted by
            // NumberToText for the row's encoding.
            Text(row) = NumberToText(row.encoding, Byte(a));
            break;
        case E::TenthsWord:
        case E::WholeWord:
            Text(row) = NumberToText(row.encoding, GetEEpromWord(image_, a));
            break;
        case E::Long:
            if (const auto value = GetEEpromLong(image_, a))
                Text(row) = NumberToText(row.encoding, *value);
            else
                Problem(row.field, row.index, a, 4, "the stored value is above 2147483647",
                        "GetEEpromLong");
            break;
        // Codes other than kNoRateCode map to list positions by subtracting two, so code 5 selects
        // position 3; SetPosition refuses a position past the list.
        case E::RateCode:
            // Code 1 is the list with no rate chosen, which is stored back as it was.
            if (Byte(a) == kNoRateCode)
                IntOf(record_, row.field, row.index) = -1;
            else
                Listed(row, Byte(a) - 2, "rate code " + std::to_string(Byte(a)) + " is not 2 to 9");
            break;
        case E::ProtocolCode:
            Coded(row, kProtocolItems, "protocol");
            break;
        case E::FormatCode:
            Coded(row, kFormatItems, "format");
            break;
        // One byte holds three check boxes: bit 3 POCSAG inverted, bit 6 suppress reset messages,
        // bit 7 monitor Port 2.
        case E::OptionBits:
            record_.chkPocsInv = Bit(a, 3);
            record_.chkMsgSuppress = Bit(a, 6);
            record_.chkCommsMonitor = Bit(a, 7);
            break;
        // Bit 7 is the default pager type and the low seven bits the default baud position,
        // checked against the list size.
        case E::DefaultTypeBaud:
            record_.lstType[kSlotDefaults] = Bit(a, 7);
            SetPosition(F::lstBaud, kSlotDefaults, a, Byte(a) & 0x7F,
                        "baud index " + std::to_string(Byte(a) & 0x7F) + " is not 0 to 2");
            break;
        case E::DefaultFunction:
            SetPosition(F::lstFunc, kSlotDefaults, a, Byte(a),
                        "function index " + std::to_string(Byte(a)) + " is not 0 to 3");
            break;
        // Bit 0 chooses between the two transmitters, so exactly one of optSynth and optECTX is
        // set; bit 1 is the temperature inhibit.
        case E::TransmitterBits:
            record_.optSynth = Bit(a, 0) == 1;
            record_.optECTX = !record_.optSynth;
            record_.chkTxTemperature = Bit(a, 1);
            break;
        case E::LayoutByte:
            break; // read first, by InterpretEEprom
        }
    }

    // Step 19 of the unit's decoding: spacing and frequency from the counter texts.
    void DeriveSynth() {
        // The derived state is cleared first so every failure leaves spacing 0, frequency 0 and no
        // choice. A missing or zero R is reported before N, which also keeps the division from
        // running by zero. Otherwise spacing is kReferenceHz / R, truncated, and frequency is
        // spacing times N: 6250 Hz with N 73448 gives 459050000 Hz. The spacing must equal an
        // entry of ChannelSpacingTable, whose position becomes optChanSpace.
        const auto r = ConvertText(E::Long, record_.txtRCnt);
        const auto n = ConvertText(E::Long, record_.txtNCnt);
        record_.optChanSpace = -1;
        record_.ChannelSpacing = 0;
        record_.TxFrequency = 0;
        if (!r || !n || *r == 0) {
            const bool rBad = !r || *r == 0;
            const std::string& text = rBad ? record_.txtRCnt : record_.txtNCnt;
            SynthProblem(rBad ? F::txtRCnt : F::txtNCnt,
                         (rBad ? "R counter \"" : "N counter \"") + text +
                             "\" gives no channel spacing and frequency");
            return;
        }
        const auto spacing = static_cast<std::int64_t>(kReferenceHz) / *r;
        record_.ChannelSpacing = static_cast<double>(spacing);
        record_.TxFrequency = static_cast<double>(spacing * *n);
        for (std::size_t i = 0; i < ChannelSpacingTable.size(); ++i)
            if (ChannelSpacingTable[i] == record_.ChannelSpacing) {
                record_.optChanSpace = static_cast<int>(i);
                DisplayFreq(record_); // derives the same counters again
                return;
            }
        SynthProblem(F::txtRCnt, "R counter " + std::to_string(*r) +
                                     " gives a channel spacing of " + std::to_string(spacing) +
                                     " Hz, neither 5000 nor 6250 Hz");
    }

  private:
    int Byte(int a) const { return image_[static_cast<std::size_t>(a)]; }
    int Bit(int a, int bit) const { return (Byte(a) >> bit) & 1; }
    std::string& Text(const LayoutRow& row) { return TextOf(record_, row.field, row.index); }

    // A negative address gives no bytes; SynthProblem passes -1 when the counters have no stored
    // address.
    std::vector<std::uint8_t> Bytes(int a, int width) const {
        if (a < 0) return {};
        return {image_.begin() + a, image_.begin() + a + width};
    }

    // Puts the reset window's value into the element first, then records the catalogue name,
    // address, raw bytes and a text naming the value now shown, so the report gives both the bad
    // bytes and what replaced them.
    void Problem(FieldId id, int index, int a, int width, const std::string& what,
                 const char* procedure = "InterpretEEprom") {
        CopyElement(ResetValues(), record_, id, index);
        const FieldInfo& field = CatalogueEntry(id, index);
        const std::string shown = field.Display(record_);
        result_.problems.push_back({field.name, a, Bytes(a, width),
                                    what + "; set to \"" + shown + "\"", what, shown, true,
                                    procedure});
    }

    // The counters stay as stored: only the spacing and frequency they give are missing.
    void SynthProblem(FieldId id, const std::string& what) {
        // Only the layout version written now stores the counters at their catalogue address; for
        // other layouts the problem carries no address or bytes.
        const bool stored = record_.LayoutVersion == kLayoutVersionWritten;
        const int a = stored ? CatalogueEntry(id, 0).address : -1;
        const std::string& value = TextOf(record_, id, 0);
        result_.problems.push_back(
            {FieldName(id, 0), a, Bytes(a, 4), what + "; the counters are kept", what,
             value + " as stored, with no channel spacing chosen", false, "InterpretEEprom"});
    }

    // A list position read from the image, if the list has it.
    void SetPosition(FieldId id, int index, int a, int position, const std::string& what) {
        // The list size comes from the catalogue entry; a position below 0 or past the last item
        // becomes a one-byte problem at a.
        const auto count = static_cast<int>(CatalogueEntry(id, index).items.size());
        if (position >= 0 && position < count)
            IntOf(record_, id, index) = position;
        else
            Problem(id, index, a, 1, what);
    }

    void Listed(const LayoutRow& row, int position, const std::string& what) {
        SetPosition(row.field, row.index, row.address, position, what);
    }

    // A code that no item carries maps to -1, which SetPosition refuses, so an unknown code always
    // ends as a problem.
    void Coded(const LayoutRow& row, std::span<const ListItem> items, const char* kind) {
        const int code = Byte(row.address);
        const auto position = PositionOfCode(items, code);
        Listed(row, position.value_or(-1),
               std::string(kind) + " code " + std::to_string(code) + " matches no " + kind);
    }

    // r is the slot record's base address and k the slot; each field sits at a fixed offset from
    // r.
    void Slot(int r, int k, bool withMessage) {
        // Type and baud letters always decode: any other letter selects the first item.
        record_.lstType[static_cast<std::size_t>(k)] = GetType(image_, r + kTypeOffset);
        record_.lstBaud[static_cast<std::size_t>(k)] = GetBaud(image_, r + kBaudOffset);

        // The RIC is kept as text, up to a zero byte within kRicLength, only when all seven bytes
        // are digits; otherwise it takes the reset value.
        if (RicBytesValid(image_, r + kRicOffset))
            record_.txtRIC[static_cast<std::size_t>(k)] =
                GetEEpromString(image_, r + kRicOffset, kRicLength);
        else
            Problem(F::txtRIC, k, r + kRicOffset, kRicLength,
                    "the RIC bytes are not seven decimal digits");

        // The byte just below "A" is a function list with nothing chosen, kept as it is.
        const int function = GetFunc(image_, r + kFunctionOffset);
        // Other values go through SetPosition, whose item count limits them; the message names "E"
        // as the last letter when the slot's list has five functions, else "D".
        if (function == -1)
            record_.lstFunc[static_cast<std::size_t>(k)] = -1;
        else
            SetPosition(F::lstFunc, k, r + kFunctionOffset, function,
                        "function byte " + ByteText(Byte(r + kFunctionOffset)) +
                            " is not \"A\" to " + (FuncItemCount(k) == 5 ? "\"E\"" : "\"D\""));

        // A short record has no message, so txtMsg for that slot keeps whatever the record already
        // held.
        if (withMessage)
            record_.txtMsg[static_cast<std::size_t>(k)] =
                GetEEpromString(image_, r + kMessageOffset, kMessageFieldLength);
    }

    const EepromImage& image_;
    ConfigurationRecord& record_;
    DecodeResult& result_;
};

} // namespace

DecodeResult InterpretEEprom(const EepromImage& image, ConfigurationRecord& record) {
    DecodeResult result;
    // The layout byte is read before any row, since it decides which rows apply: 0 or 0xFF count
    // as layout 1, any other value as itself.
    const int stored = image[kLayoutAddress];
    const int version = stored == 0 || stored == 0xFF ? 1 : stored;
    record.LayoutVersion = version;
    record.txtVer[2] = "EEprom Layout Version " + std::to_string(version);
    // A version above the one written now is flagged but still decoded, and rows marked
    // layout2Only are then skipped.
    result.invalidLayout = version > kLayoutVersionWritten;

    Decoder decoder(image, record, result);
    for (const LayoutRow& row : LayoutTable())
        if (!row.layout2Only || version == kLayoutVersionWritten) decoder.Row(row);

    if (version == 1) { // no transmitter settings: always an ECTX on 459.050 000 MHz
        // SelectDefaultSynth runs before DeriveSynth so the spacing and frequency come from the
        // default counters.
        SelectDefaultSynth(record);
        record.chkTxTemperature = 0;
    }
    // An invalid layout keeps the transmitter fields; the spacing still comes from them.
    decoder.DeriveSynth();
    return result;
}

// One line per problem, joined by newlines: the field name, its caption when the catalogue knows
// it, the address and bytes in hex when the address is not negative, then the text; a problem at
// 100 with bytes 0x41 0xFF reads "name (caption) at 100 [41 FF]: text".
std::string DescribeDecodeProblems(const std::vector<DecodeProblem>& problems) {
    std::string text;
    for (const DecodeProblem& p : problems) {
        if (!text.empty()) text += "\n";
        const FieldInfo* field = FindField(p.field);
        text += p.field;
        if (field) text += " (" + field->caption + ")";
        if (p.address >= 0) {
            text += " at " + std::to_string(p.address) + " [";
            for (std::size_t i = 0; i < p.bytes.size(); ++i)
                text += (i ? " " : "") + Hex2(p.bytes[i]);
            text += "]";
        }
        text += ": " + p.text;
    }
    return text;
}

} // namespace kivo
