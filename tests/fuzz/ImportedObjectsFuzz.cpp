// Imports arbitrary bytes as a file into a document with its view, the way
// `vantrelia -i FILE` and File > Import do (every reader in turn: design
// files, Illustrator/EPS, plotter language, pictures), and then takes what
// was imported where a user takes it: the selection the import made, Edit >
// Select All and Fit to Screen, the property panes' reference point, size,
// rotation and line state (each of the nine reference points chosen once),
// the status bar's centre and size, the view's paint, the output dialog's
// preview and a cut on a cutter whose jobs go to a file; then a position,
// size and rotation typed into the panes, each undone. The input's length
// chooses the cutter (one cutting from the lower side of the material, one
// from the upper side) and whether lengths show in inches and the cut moves
// to the origin. A file may be refused, but nothing may crash, leak, hang or
// run into undefined behaviour, whatever coordinates the file holds.
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document/VantreliaDoc.h"
#include "app/edit/EditCommands.h"
#include "app/properties/PropertyController.h"
#include "app/settings/AppSettings.h"
#include "app/shell/StatusPanes.h"
#include "app/view/VantreliaView.h"
#include "app/view/ViewNavigation.h"
#include "app/view/ViewOutputCommands.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawObjectList.h"
#include "output/AppPrinter.h"
#include "output/OutputDialog.h"
#include "output/OutputStrings.h"
#include "output/PrinterDriver.h"
#include "platform/DevMode.h"
#include "platform/FixturePrintSystem.h"
#include "platform/PrintSystem.h"
#include "platform/Prompter.h"
#include "platform/RecordingDC.h"
#include "tests/app/FakeViewHost.h"

namespace {

// A folder of the run's own with one cutter queue whose jobs are written
// there, made the process's printer once.
struct CutterOnFile {
    std::filesystem::path folder;
    std::string file;
    std::unique_ptr<FixturePrintSystem> system;

    CutterOnFile()
    {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") /
                 ("vantrelia-imported-objects-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const std::string printers = (folder / "printers.conf").string();
        FILE* out = std::fopen(printers.c_str(), "w");
        if (out == nullptr) std::abort();
        // One cutter cuts from the lower side of the material, the other
        // from the upper side.
        for (const char* queue : {"[Lower]\nDriver=\"Corvane NB-18\"\n", "[Upper]\nDriver=\"Corvane TK-16\"\n"}) {
            std::fputs(queue, out);
            std::fputs("Port=\"FILE:\"\nStatus=0\nAccepting=1\nMedia=\"60000x100000\"\nMargins=\"1000,500,1000,500\"\n"
                       "Resolution=1016\n",
                       out);
        }
        std::fclose(out);
        file = (folder / "input").string();
        system = std::make_unique<FixturePrintSystem>(printers);
        SetPrintSystem(system.get());
        EnsureOutputStrings();
    }
    void Select(bool lower) const
    {
        const char* queue = lower ? "Lower" : "Upper";
        GetAppPrinter().SelectPrinter(MakeDevNames(lower ? "Corvane NB-18" : "Corvane TK-16", queue, "FILE:"),
                                      GetDriverDevMode(queue));
    }
    // The application's printer, made later, is gone by now.
    ~CutterOnFile()
    {
        SetPrintSystem(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // The jobs of one input go with it.
    void RemoveJobs() const
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
            if (entry.path().filename().string().rfind("job-", 0) == 0) std::filesystem::remove(entry.path(), ignored);
        }
    }
};

// What the position, size and line style panes read when the selection
// changes, and the reference point the position pane's nine buttons choose.
class PanesReading : public IPropertyPane {
public:
    explicit PanesReading(CPropertyController& controller) : m_controller(controller) {}

    PropertyPaneRole GetRole() const override { return PropertyPaneRole::Position; }
    void Update() override
    {
        CPoint point;
        (void)m_controller.GetReferencePosition(&point);
        (void)m_controller.GetRotation();
        CPoint radius;
        m_controller.GetCornerRadius(&radius);
        COLORREF color = 0;
        int colorState = 0, perforated = 0;
        (void)m_controller.GetLineState(&color, &colorState, &perforated);
        if (CDrawObject* current = m_controller.GetCurrentObject()) {
            CSize size;
            int rotation = 0, slant = 0, attribute = 0, offset = 0;
            current->GetProperties(&size, &rotation, &slant, &attribute, &offset);
            (void)current->GetPivotHandleIndex();
        }
    }
    void SetUnit(BOOL) override {}
    bool IsPaneVisible() const override { return true; }
    void ShowPane(bool) override {}

private:
    CPropertyController& m_controller;
};

// The status bar's texts for the selection, as the window fills them.
void ReadStatusBar(CVantreliaView& view)
{
    tagViewStatus status;
    status.selectionBounds = CRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    const auto selected = view.GetSelectedObjects();
    if (selected.size() == 1)
        status.selectionBounds = selected.front()->m_rcPolyBounds;
    else if (CDrawObjectList* list = view.GetSelection())
        list->GetBoundRect(status.selectionBounds);
    status.originLower = view.m_bOriginLower;
    for (const BOOL inch : {FALSE, TRUE}) {
        (void)FormatCenterPaneText(status.selectionBounds, inch, status.originLower);
        (void)FormatSizePaneText(status.selectionBounds, inch);
    }
}

void Paint(CVantreliaView& view)
{
    RecordingDC dc;
    view.OnDraw(&dc, CRect(0, 0, 800, 600));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterDrawingClasses(), true);
    (void)registered;
    static CutterOnFile cutter;
    static ScriptedPrompter prompter;  // answers every question with its default
    ScopedPrompter scope(prompter);
    prompter.messages.clear();

    FILE* file = std::fopen(cutter.file.c_str(), "wb");
    if (file == nullptr) return 0;
    if (size != 0) std::fwrite(data, 1, size, file);
    std::fclose(file);

    const bool lower = (size & 1) != 0;
    const bool inch = (size & 2) != 0;
    cutter.Select(lower);

    CAppSettings settings;
    settings.m_nUnit = inch ? 2 : 1;
    FakeViewHost host;
    CVantreliaDoc doc;
    doc.SetPreferences(&settings);
    CVantreliaView view(&host, &settings);
    view.SetDocument(&doc);
    CPropertyController controller;
    controller.SetDocument(&doc);
    controller.SetView(&view);
    PanesReading panes(controller);
    controller.AddPane(&panes);
    view.SetController(&controller);
    doc.AddView(&view);
    doc.OnNewDocument();
    {
        // The sheet is the cutter's, as at start-up.
        PRINTDLG pd;
        if (GetAppPrinter().GetPrinterDeviceDefaults(&pd)) view.ApplyPrinterLayout(&pd, TRUE);
    }

    if (doc.ImportFile(cutter.file, TRUE)) {
        ReadStatusBar(view);
        Paint(view);
        OnEditSelectAll(view);
        ReadStatusBar(view);
        Paint(view);
        // View > Fit to Screen, to find what was imported.
        FitToScreen(view);
        Paint(view);
        for (int index = 0; index <= 8; ++index) {
            controller.SetReferencePoint(index);
            CPoint point;
            (void)controller.GetReferencePosition(&point);
        }
        // The output dialog's preview, fitted and zoomed in, and then the cut.
        view.m_printHooks.runOutputDialog = [inch](COutputDialog& dialog) {
            dialog.SetPreviewGeometry(CSize(400, 300), 16, 16);
            dialog.OnInitDialog();
            if (inch) dialog.OnMoveToOrigin(true);
            RecordingDC dc;
            dialog.GetPreview().OnPaint(dc);
            dialog.ZoomIn(CPoint(200, 150));
            dialog.GetPreview().OnPaint(dc);
            return true;
        };
        view.OnCutting();
        cutter.RemoveJobs();
        // What a user types into the panes to bring such objects back.
        controller.SetPosition(10000, lower ? -10000 : 10000);
        controller.SetSize(20000, 20000);
        controller.SetRotation(30);
        Paint(view);
        for (int step = 0; step < 3; ++step) doc.OnEditUndo();
        Paint(view);
    }
    view.DeselectObject(nullptr, FALSE);
    view.SetController(nullptr);
    doc.RemoveView(&view);
    return 0;
}
