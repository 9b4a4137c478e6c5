// frmMain: Tools, Export Report: the commissioning report of the configuration the window
// holds, as a save would store it.
#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>

#include "Encode.h"
#include "MainWindow.h"
#include "ProblemReport.h"
#include "Report.h"
#include "Trap.h"

namespace kivo::editor {

namespace {

const QString kReportFilter =
    QStringLiteral("PDF document (*.pdf)|*.pdf|Web page (*.html)|*.html *.htm");

} // namespace

void MainWindow::setUpReport() {
    QAction* action = toolsMenu()->addAction("Export &Report…");
    action->setObjectName("MenuToolsReport");
    action->setStatusTip("Save the configuration as a commissioning report (PDF or web page)");
    connect(action, &QAction::triggered, this, &MainWindow::MenuToolsReport_Click);
}

void MainWindow::MenuToolsReport_Click() {
    TrapEvent(kModuleMain, "MenuToolsReport_Click", [&] {
        // The report shows what a save would store: the form packed into its image.
        report::ReportSource source;
        source.record = record();
        source.image = image_;
        if (const auto problems = PackEEprom(source.record, source.image); !problems.empty()) {
            RecordPackProblems(problems);
            auto report =
                std::make_shared<ProblemReport>(PackProblemReport(problems, "No report made"));
            showMessage_(Message{ReportText(*report), MessageIcon::Exclamation, kTitle, report});
            return;
        }
        source.name = documentName();
        source.date = QDateTime::currentDateTime();

        const QString suggested = QFileInfo(documentName()).completeBaseName() + ".pdf";
        QString path = chooseFile_(FileDialogRequest{FileDialogKind::Save, "Export Report",
                                                     CurrentPath_, suggested, kReportFilter});
        if (path.isEmpty()) return;
        if (!report::FormatForPath(path)) path += ".pdf"; // a name typed without its extension
        if (const QString error = report::WriteReport(source, path, report::DefaultPaper());
            !error.isEmpty()) {
            say(error, MessageIcon::Exclamation);
            statusBar()->showMessage("No report made: " + path);
            return;
        }
        statusBar()->showMessage("Report saved to " + path);
    });
}

} // namespace kivo::editor
