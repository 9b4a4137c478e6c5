// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportTool.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QMenu>

#include "ConfigurationDocument.h"
#include "ConfigurationForm.h"
#include "Encode.h"
#include "ProblemReport.h"
#include "Report.h"
#include "Trap.h"

namespace kivo::editor {

namespace {

// The save dialog's filter, handed to chooseFile as it stands: a label and its patterns, then the
// next, separated by "|", with PDF listed first to match the ".pdf" name suggested below.
const QString kReportFilter =
    QStringLiteral("PDF document (*.pdf)|*.pdf|Web page (*.html)|*.html *.htm");

} // namespace

ReportTool::ReportTool(QMenu* tools, ConfigurationForm& form, ConfigurationDocument& document,
                       const WindowPrompts& prompts, QObject* parent)
    : QObject(parent), form_(form), document_(document), prompts_(prompts) {
    // The menu creates and owns the action; the "&" makes R its accelerator within the Tools menu.
    QAction* action = tools->addAction("Export &Report…");
    action->setObjectName("MenuToolsReport");
    action->setStatusTip("Save the configuration as a commissioning report (PDF or web page)");
    connect(action, &QAction::triggered, this, &ReportTool::MenuToolsReport_Click);
}

void ReportTool::MenuToolsReport_Click() {
    TrapEvent(kModuleMain, "MenuToolsReport_Click", [&] {
        // When the typed field does not settle, the click ends here with nothing packed, no dialog
        // and no status message.
        if (!form_.settleTypedField()) return;
        // The report shows what a save would store: the form packed into its image.
        report::ReportSource source;
        source.record = form_.record();
        // Packing below writes into this copy in `source`, so the document's own image is left as
        // it was.
        source.image = document_.image();
        // Any pack problem stops the export before the file dialog. The problems are recorded and
        // shown in an exclamation message that carries the full problem report.
        if (const auto problems = PackEEprom(source.record, source.image); !problems.empty()) {
            RecordPackProblems(problems);
            auto report =
                std::make_shared<ProblemReport>(PackProblemReport(problems, "No report made"));
            prompts_.showMessage(
                Message{ReportText(*report), MessageIcon::Exclamation, kTitle, report});
            return;
        }
        source.name = document_.name();
        source.date = QDateTime::currentDateTime();

        // The base name keeps everything before the last dot, so a document "unit7.cfg" suggests
        // "unit7.pdf" and "a.b.cfg" suggests "a.b.pdf".
        const QString suggested = QFileInfo(document_.name()).completeBaseName() + ".pdf";
        QString path = prompts_.chooseFile(FileDialogRequest{FileDialogKind::Save, "Export Report",
                                                             document_.currentPath(), suggested,
                                                             kReportFilter});
        // An empty path ends the export with no message and no status line.
        if (path.isEmpty()) return;
        if (!report::FormatForPath(path)) path += ".pdf"; // a name typed without its extension
        // A non-empty error string means no file was made. It is said to the user and the status
        // line names the path; otherwise the status line reports the saved path.
        if (const QString error = report::WriteReport(source, path, report::DefaultPaper());
            !error.isEmpty()) {
            prompts_.say(error, MessageIcon::Exclamation);
            emit statusMessage("No report made: " + path);
            return;
        }
        emit statusMessage("Report saved to " + path);
    });
}

} // namespace kivo::editor
