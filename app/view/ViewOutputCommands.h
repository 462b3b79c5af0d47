// The view's cutting command: the output dialog over the document and the view's output state.
#pragma once

#include <functional>

#include "output/OutputDialog.h"

class CAppSettings;
class CCmdTarget;
class CCmdUI;
class CVantreliaDoc;
class CVantreliaView;

// The document and its first view as the output dialog sees them.
class CViewOutputHost : public IOutputDialogHost {
public:
    CViewOutputHost(CVantreliaView& view, CVantreliaDoc& doc) : m_view(view), m_doc(doc) {}

    const IOutputDocument& GetOutputDocument() const override;
    const CDivCut& GetDivCut() const override;
    int GetOutputSelection() const override;
    void SetOutputSelection(int selection) override;
    void SetAllColors(bool all) override;
    void SetColorOrder(bool order) override;
    void SetOutputColors(const std::vector<CColorListItemInfo>& colors) override;
    unsigned int GetDeviceFlags() const override;
    const int* GetCurrentTile() const override;
    // "Change...": the view's cutting setup, offered while the view has its dialog.
    bool CanRunCutSetup() const override;
    // The output dialog's overlap and quality go into the document first;
    // the cutting setup then edits the rest.
    void RunCutSetup(const tagCutConditions& conditions) override;

private:
    CVantreliaView& m_view;
    CVantreliaDoc& m_doc;
};

// Shows the dialog modally; true when it closed with OK. The Qt dialog in
// the program, a script in tests.
using OutputDialogRunner = std::function<bool(COutputDialog& dialog)>;

// Fills an output dialog or a tile preview with the current page's objects,
// the document's copy layout and the paper of the application's printer.
void InitOutputDialog(CAbstractOutputDlg& dialog, CVantreliaDoc& doc, CViewOutputHost& host);

// Runs the output dialog for the document's current page: true on OK (the
// settings the user chose are then in `settings`). On Cancel the view's
// output selection is put back as it was.
bool RunOutputDialog(CVantreliaView& view, const OutputDialogRunner& run, tagCutConditions* settings = nullptr,
                     bool* moveToOrigin = nullptr);

// The rule of Print Preview (57609), Set up the printer (57606) and
// Printing Setup (33096): enabled while print-and-cut is on or the
// preferences' AlwaysEnablePrint is set.
void UpdatePrintingCommand(CCmdUI* ui, const CVantreliaDoc* doc, const CAppSettings& settings);

// "Cutting..." (32787) on the view: the tile previews, the output dialog and
// the cut, enabled while the current page has objects (there is nothing to
// cut otherwise); the direct print (57608) of every page. The runner becomes
// the view's output dialog. Also the commands around cutting that do not
// cut: Print & Cut, Print, the two previews, the two set-ups and Tiling.
void AddOutputCommands(CCmdTarget& target, CVantreliaView& view, OutputDialogRunner run);
