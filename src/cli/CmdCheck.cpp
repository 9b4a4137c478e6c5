// kivo check FILE.Kivo9: every rule the window holds its fields to, applied to the configuration
// a file decodes into, plus what decoding itself found.
#include <set>

#include "CliSupport.h"
#include "Commands.h"
#include "ConfigurationFile.h"
#include "Encode.h"
#include "FieldCatalogue.h"
#include "RecordDefaults.h"
#include "Validators.h"

namespace kivo::cli {

namespace {

// One line per problem: the field by caption and name, then what is wrong.
class Findings {
  public:
    void Add(const std::string& field, const QString& what) {
        const FieldInfo* info = FindField(field);
        const QString name = QString::fromStdString(field);
        lines_ << (info ? QString::fromStdString(info->caption) + " (" + name + ")" : name) +
                      QStringLiteral(": ") + what;
        fields_.insert(field);
    }
    bool Has(const std::string& field) const { return fields_.contains(field); }
    const QStringList& Lines() const { return lines_; }

  private:
    QStringList lines_;
    std::set<std::string> fields_;
};

void CheckDecoding(const DecodeResult& decode, Findings& findings) {
    for (const DecodeProblem& p : decode.problems) {
        QString where;
        if (p.address >= 0) {
            QStringList bytes;
            for (const std::uint8_t b : p.bytes)
                bytes << FromRecordText(Hex2(b));
            where = QStringLiteral("at %1 [%2]: ").arg(p.address).arg(bytes.join(' '));
        }
        findings.Add(p.field, where + FromRecordText(p.text));
    }
    if (decode.invalidLayout)
        findings.Add(FieldName(FieldId::LayoutVersion, 0),
                     QString::fromLatin1(kInvalidLayoutMessage));
}

// The validators of the window's fields, as when each field is left.
void CheckRules(const ConfigurationRecord& record, Findings& findings) {
    for (const FieldInfo& field : FieldCatalogue()) {
        if (!field.rule) continue;
        if (const auto message = CheckRule(*field.rule, field.Get(record)))
            findings.Add(field.name, FromRecordText(*message));
    }
}

void CheckComp2(const ConfigurationRecord& record, Findings& findings) {
    if (!Comp2Overlap(record.txtComp2)) return;
    const auto text = [&](int i) {
        return FromRecordText(record.txtComp2[static_cast<std::size_t>(i)]);
    };
    findings.Add(FieldName(FieldId::txtComp2, 0),
                 QString::fromLatin1(kComp2OverlapText) +
                     QStringLiteral(" (numeric %1 to %2, alpha %3 to %4: both ranges must run "
                                    "upwards and the numeric range must end below the alpha "
                                    "range)")
                         .arg(text(0), text(1), text(2), text(3)));
}

// Whatever would keep the configuration from being saved or written to the unit, unless a
// rule above already named the field.
void CheckPacking(const ConfigurationRecord& record, const EepromImage& image, Findings& findings) {
    EepromImage packed = image;
    for (const PackProblem& p : PackEEprom(record, packed))
        if (!findings.Has(p.field))
            findings.Add(p.field,
                         QStringLiteral("holds \"%1\", which cannot be stored; allowed: %2")
                             .arg(FromRecordText(p.text), FromRecordText(p.range)));
}

} // namespace

int CmdCheck(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Checks a configuration file as the window would: what decoding found in the image, "
        "every field's range rule with the window's message (RICs, times, IP and MAC "
        "components), the Comp 2 ranges, and whether the configuration can be stored. One line "
        "per problem, naming the field.\n"
        "Exit status: 0 no problems, 2 problems found or the file refused, 1 wrong command "
        "line."));
    parser.addPositionalArgument(QStringLiteral("FILE.Kivo9"),
                                 QStringLiteral("The configuration file to check."));
    if (auto status =
            ParseCommandLine(parser, arguments, QStringLiteral("check [options] FILE.Kivo9"), 1, 1))
        return *status;

    const QString command = arguments[0];
    const QString path = parser.positionalArguments()[0];
    EepromImage image{};
    ConfigurationRecord record = StartupRecord();
    const FileResult read = ReadProfile(path.toStdString(), image, record);
    if (!read.ok) return Refuse(command, QString::fromStdString(read.error));

    Findings findings;
    CheckDecoding(read.decode, findings);
    CheckRules(record, findings);
    CheckComp2(record, findings);
    CheckPacking(record, image, findings);
    if (findings.Lines().isEmpty()) {
        PrintOut(path + QStringLiteral(": no problems\n"));
        return kExitOk;
    }
    PrintOut(findings.Lines().join('\n') + '\n');
    Tell(command, QStringLiteral("%1: %2 problem(s)").arg(path).arg(findings.Lines().size()));
    return kExitInvalid;
}

} // namespace kivo::cli
