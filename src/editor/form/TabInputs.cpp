// SPDX-License-Identifier: GPL-3.0-or-later
// The eight alarm-input tabs (Contacts) and the six UI fields share one frame shape: a message
// slot with an optional number box after it. Both are generated from the tables below.
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FormControls.h"
#include "FormTabs.h"
#include "WidgetFactory.h"

namespace kivo::editor {

namespace {

// Fixed width of every number box built here, and of the empty placeholder that takes a number's
// place in frames without one.
constexpr int kTimeWidth = 56;
// Tool tips of the number boxes; the UI-field frames reuse kOpenTip for their Value box.
constexpr const char* kOpenTip =
    "Repeat Time for Open Message (0=Disable, 10 s resolution, 2,550 s max)";
constexpr const char* kCloseTip =
    "Repeat Time for Close Message (0=Disable, 10 s resolution, 2,550 s max)";
constexpr const char* kFilterTip =
    "Time constant for digital filter (10 ms resolution, 2,550 ms max)";

// One frame: message slot `slot`, then (if `number` is set) a caption, the box and a unit.
struct SlotFrameSpec {
    // Where BuildSlotFrame stores the frame it creates.
    QGroupBox** frame;
    const char* frameName;
    std::size_t frameIndex;
    QString caption;
    std::size_t slot;
    // Receives the number box; when null, numberCaption decides whether a hidden placeholder is
    // laid in its columns or they stay empty.
    QLineEdit** number;
    const char* numberName;
    std::size_t numberIndex;
    const char* numberCaption;
    const char* unit;
    // Converted with QString::fromLatin1 only when number is set, so frames without a number may
    // pass null.
    const char* toolTip;
};

// Builds one frame: column captions in row 0, slot controls in row 1, columns 0 to 4, and the
// optional number in columns 5 to 7.
QGroupBox* BuildSlotFrame(FormControls& c, const SlotFrameSpec& spec) {
    // Example: frameName "frmOpen" with frameIndex 2 gives the object name "frmOpen_2".
    QGroupBox* frame = MakeFrame(ArrayName(spec.frameName, spec.frameIndex), spec.caption);
    *spec.frame = frame;
    auto* grid = new QGridLayout(frame);
    grid->setVerticalSpacing(2);
    AddSlotHeader(grid, 0, 0);
    AddSlotRow(c, spec.slot, grid, 1, 0);
    // A number box is made only when the spec gives somewhere to store it.
    if (spec.number) {
        *spec.number = MakeEdit(ArrayName(spec.numberName, spec.numberIndex),
                                QString::fromLatin1(spec.toolTip), kTimeWidth);
        grid->addWidget(MakeLabel(spec.numberCaption), 1, 5);
        grid->addWidget(*spec.number, 1, 6);
        grid->addWidget(MakeLabel(spec.unit), 1, 7);
    } else if (spec.numberCaption) {
        // No number in this frame: the same room is kept empty, so that its columns line up
        // with the frames above it.
        auto* box = new QWidget;
        box->setFixedWidth(kTimeWidth);
        // The caption, an empty box and the unit are hidden, but retainSizeWhenHidden makes the
        // layout keep their size in columns 5 to 7.
        QWidget* keep[] = {MakeLabel(spec.numberCaption), box, MakeLabel(spec.unit)};
        for (int i = 0; i < 3; ++i) {
            QSizePolicy policy = keep[i]->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            keep[i]->setSizePolicy(policy);
            keep[i]->hide();
            grid->addWidget(keep[i], 1, 5 + i);
        }
    }
    return frame;
}

// Builds the page for input n: its filter time row, then the open, close and toggle frames for
// that input's three message slots.
QWidget* BuildInputPage(FormControls& c, std::size_t n) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    // The filter label, box and unit are stored at index n of their arrays, so each input page
    // owns its own entries.
    c.Label58[n] = MakeLabel("Filter Time Constant", ArrayName("Label58", n));
    c.txtFilterTimeConstant[n] =
        MakeEdit(ArrayName("txtFilterTimeConstant", n), kFilterTip, kTimeWidth);
    c.Label59[n] = MakeLabel("ms", ArrayName("Label59", n));
    layout->addLayout(MakeRow({c.Label58[n], c.txtFilterTimeConstant[n], c.Label59[n]}));

    // SlotOpen, SlotClose and SlotToggle take an int, so the index is converted once here.
    const int input = static_cast<int>(n);
    // The toggle frame has no number box but keeps the "Repeat" caption, so BuildSlotFrame lays a
    // hidden placeholder and its slot controls line up with the two frames above.
    const SlotFrameSpec frames[] = {
        {&c.frmOpen[n], "frmOpen", n, "Normally Closed - Trigger on Open",
         static_cast<std::size_t>(SlotOpen(input)), &c.txtRepTimeOpen[n], "txtRepTimeOpen", n,
         "Repeat", "s", kOpenTip},
        {&c.frmClose[n], "frmClose", n, "Normally Open - Trigger on Close",
         static_cast<std::size_t>(SlotClose(input)), &c.txtRepTimeClose[n], "txtRepTimeClose", n,
         "Repeat", "s", kCloseTip},
        {&c.frmToggle[n], "frmToggle", n, "Trigger on Change",
         static_cast<std::size_t>(SlotToggle(input)), nullptr, nullptr, 0, "Repeat", "s", nullptr},
    };
    for (const SlotFrameSpec& spec : frames)
        layout->addWidget(BuildSlotFrame(c, spec));
    layout->addStretch(1);
    return page;
}

} // namespace

// One sub-tab per input, labelled 1 to kInputs; each BuildInputPage call fills the n-th entries of
// the per-input arrays in c.
QWidget* BuildContactsTab(FormControls& c) {
    c.SSTab2 = new QTabWidget;
    c.SSTab2->setObjectName("SSTab2");
    for (std::size_t n = 0; n < kInputs; ++n)
        c.SSTab2->addTab(BuildInputPage(c, n), QString::number(n + 1));
    return c.SSTab2;
}

QWidget* BuildUiTab(FormControls& c) {
    c.SSTab3 = new QTabWidget;
    c.SSTab3->setObjectName("SSTab3");
    constexpr std::size_t kFieldsPerPage = 3;
    // Pages hold three fields each: first runs 0, 3, 6 and so on, and page first / 3 + 1 holds
    // fields first to first + 2.
    for (std::size_t first = 0; first < kUiFields; first += kFieldsPerPage) {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        for (std::size_t m = first; m < first + kFieldsPerPage; ++m) {
            // UI fields use the frmOpen and txtRepTimeOpen entries that follow the kInputs input
            // entries, so field m = 0 uses index kInputs.
            const std::size_t i = kInputs + m;
            // Message slots count up from kSlotFirstUi; the unit is empty, so column 7 holds an
            // empty label.
            const SlotFrameSpec spec{
                &c.frmOpen[i],
                "frmOpen",
                i,
                QStringLiteral("UI Field %1 (Interpretation depends on specific UI module "
                               "installed)")
                    .arg(m + 1),
                static_cast<std::size_t>(kSlotFirstUi) + m,
                &c.txtRepTimeOpen[i],
                "txtRepTimeOpen",
                i,
                "Value",
                "",
                kOpenTip};
            layout->addWidget(BuildSlotFrame(c, spec));
        }
        layout->addStretch(1);
        c.SSTab3->addTab(page, QString::number(first / kFieldsPerPage + 1));
    }
    return c.SSTab3;
}

} // namespace kivo::editor
