/*
 * Builds one document, its one view and the widget that shows it, wires them to each other, and
 * hands the view's dialogs, menus and commands to the frame or to injected callbacks. The
 * constructor fills two command targets, one for the view and one for the document, and installs
 * an event filter on the viewport, so that context menus, the wheel and the middle button are
 * handled here before the widget sees them. The raw widget pointer outlives the ownership: the
 * window may pass to the frame and be destroyed there, so code that needs the window checks the
 * pointer for null first. Opening, creating or importing a document first takes the start-up
 * values, once per session.
 */
#include "app/ui/view/ViewSession.h"

#include <climits>

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QTimer>
#include <QDialog>
#include <QMouseEvent>
#include <QWheelEvent>

#include "app/settings/AppSettings.h"
#include "app/shell/CmdUI.h"
#include "app/shell/CommandIds.h"
#include "app/shell/CommandStates.h"
#include "app/shell/StatusPanes.h"
#include "app/document/VantreliaDoc.h"
#include "app/properties/PropertyController.h"
#include "app/tools/DrawTool.h"
#include "app/view/VantreliaView.h"
#include "app/view/ViewNavigation.h"
#include "app/view/ViewNodeCommands.h"
#include "app/view/ViewPropertyCommands.h"
#include "app/view/ViewTextCommands.h"
#include "app/shapes/ShapeCommands.h"
#include "app/edit/ClipboardCommands.h"
#include "app/edit/EditCommands.h"
#include "app/edit/MultiCopyCommand.h"
#include "platform/qt/QtClipboard.h"
#include "app/view/ViewOutputCommands.h"
#include "app/ui/view/ViewWidget.h"
#include "app/ui/frame/MainFrame.h"
#include "app/ui/frame/MenuBuilder.h"
#include "app/ui/view/PrintProgressWnd.h"
#include "output/PreviewDivcutDlg.h"
#include "platform/Prompter.h"
#include "app/ui/frame/QtAppHost.h"
#include "output/ui/OutputDialogWidget.h"
#include "output/ui/PreviewDivcutDlgWidget.h"
#include "app/printing/CutSetupDlg.h"
#include "app/printing/PrintSetupDlg.h"
#include "app/printing/TilingDlg.h"
#include "app/shell/VantreliaApp.h"
#include "app/ui/dialogs/PrintPreviewWnd.h"
#include "app/ui/dialogs/PrinterDialogs.h"
#include "app/ui/dialogs/PrintingDialogs.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawWindow.h"

namespace {

// A popup of menu data at a global point, its items enabled and checked
// by `update`; the chosen command or 0.
UINT RunPopup(const std::vector<tagMenuItem>& items, const QPoint& at, QWidget* parent,
              const std::function<void(CCmdUI*)>& update,
              const std::function<QAction*(QMenu*, const QPoint&)>& exec)
{
    // The menu is a local that dies on return, so the caller gets the command id and not the
    // action.
    QMenu menu(parent);
    BuildMenu(&menu, items, {});
    if (update)
        UpdateMenuActions(&menu, update);
    QAction* chosen = exec ? exec(&menu, at) : menu.exec(at);
    // A disabled item cannot be chosen.
    return chosen != nullptr && chosen->isEnabled() ? ActionCommandId(chosen) : 0;
}

// The objects' own context menu ("Single") shown for the view's window.
class CQtDrawWindow : public CDrawWindow {
public:
    CQtDrawWindow(QWidget* widget, std::function<UINT(const std::vector<tagMenuItem>&, const QPoint&)> track,
                  std::function<void(UINT)> send)
        : m_widget(widget), m_track(std::move(track)), m_send(std::move(send))
    {
    }
    CPoint ClientToScreen(const CPoint& point) const override
    {
        const QPoint p = m_widget->mapToGlobal(QPoint(point.x, point.y));
        return CPoint(p.x(), p.y());
    }
    // An unknown menu id, a negative index or one past the last popup shows nothing and sends
    // nothing. The test for a negative index has to come before the cast, which would turn -1 into
    // a huge unsigned number.
    void TrackPopupMenu(UINT menuId, int popupIndex, UINT, int x, int y) override
    {
        std::size_t count = 0;
        const MenuPopupResource* popups = FindContextMenu(menuId, &count);
        if (popups == nullptr || popupIndex < 0 || static_cast<std::size_t>(popupIndex) >= count)
            return;
        std::vector<tagMenuItem> items;
        const MenuPopupResource& popup = popups[popupIndex];
        // A null text becomes an empty string, because a std::string cannot be built from a null
        // pointer.
        for (std::size_t i = 0; i < popup.count; ++i)
            items.push_back({popup.items[i].id, popup.items[i].text ? popup.items[i].text : "", {}});
        const UINT chosen = m_track(items, QPoint(x, y));
        if (chosen != 0 && m_send)
            m_send(chosen);
    }

private:
    // Not owned; the widget must outlive this object, which OnContextMenu makes as a local for one
    // menu.
    QWidget* m_widget;
    std::function<UINT(const std::vector<tagMenuItem>&, const QPoint&)> m_track;
    std::function<void(UINT)> m_send;
};

}  // namespace

CViewSession::CViewSession(CAppSettings& settings) : m_settings(settings)
{
    m_pDoc = std::make_unique<CVantreliaDoc>(&m_settings);
    // The widget is held twice: m_pOwnedWidget owns it until TakeWidget releases it, while
    // m_pWidget goes on pointing to it under its new parent and is set to null when the widget is
    // destroyed.
    m_pOwnedWidget = std::make_unique<CViewWidget>();
    m_pWidget = m_pOwnedWidget.get();
    m_pView = std::make_unique<CVantreliaView>(m_pWidget, &m_settings);
    m_pView->SetDocument(m_pDoc.get());
    m_pDoc->AddView(m_pView.get());
    m_pWidget->SetView(m_pView.get());
    // Qt runs the filter installed last first, and before the viewport's own handling, so events
    // that eventFilter consumes never reach CViewWidget's mouse handlers.
    m_pWidget->viewport()->installEventFilter(this);
    // Commands the document posts to the view go the frame's route, or to the
    // view's own commands while there is no frame.
    m_pWidget->SetCommandSink([this](UINT id) {
        if (m_sendCommand)
            m_sendCommand(id);
        else
            m_viewTarget.OnCmdMsg(id, nullptr);
    });
    // The frame takes the window over when it shows it.
    QObject::connect(m_pWidget, &QObject::destroyed, this, [this] { m_pWidget = nullptr; });

    AddNavigationCommands(m_viewTarget, *m_pView, m_settings);
    m_pClipboard = std::make_unique<QtClipboard>();
    AddClipboardCommands(m_viewTarget, *m_pView, *m_pClipboard);
    AddMultiCopyCommand(m_viewTarget, *m_pView, m_settings);
    AddNodeCommands(m_viewTarget, *m_pView);
    AddTextCommands(m_viewTarget, *m_pView);
    AddShapeCommands(m_viewTarget, *m_pView);
    AddEditCommands(m_viewTarget, *m_pView);
    AddPropertyCommands(m_viewTarget, *m_pView);
    AddOutputCommands(m_viewTarget, *m_pView, [this](COutputDialog& dialog) {
        COutputDialogWidget widget(dialog, m_settings.IsInch() != FALSE, m_pWidget ? m_pWidget->window() : nullptr);
        if (m_execOutputDialog) return m_execOutputDialog(widget);
        return widget.exec() == QDialog::Accepted;
    });
    tagViewPrintHooks& hooks = m_pView->m_printHooks;
    hooks.runTilePreview = [this](CPreviewDivcutDlg& dialog) {
        CPreviewDivcutDlgWidget widget(dialog, m_settings.IsInch() != FALSE, m_pWidget ? m_pWidget->window() : nullptr);
        const int result = m_execTilePreview ? m_execTilePreview(widget) : widget.exec();
        // Only two results keep their meaning, Accepted as IDOK and kSkip as itself. Whatever else
        // the window returns, such as the result of closing it, becomes IDCANCEL and stops the
        // job.
        return result == QDialog::Accepted ? IDOK : result == CPreviewDivcutDlg::kSkip ? CPreviewDivcutDlg::kSkip : IDCANCEL;
    };
    hooks.enableMainWindow = [this](bool enable) {
        if (m_pWidget == nullptr) return;
        QWidget* window = m_pWidget->window();
        window->setEnabled(enable);
        if (enable) {
            window->raise();
            window->activateWindow();
        }
    };
    hooks.createProgress = [this]() -> std::unique_ptr<IPrintProgress> {
        auto window = std::make_unique<CPrintProgressWnd>(m_pWidget ? m_pWidget->window() : nullptr);
        // Taken over when the window is made; a callback set on the session afterwards does not
        // reach a progress window that is already open.
        window->m_onPage = m_onPrintProgress;
        return window;
    };
    hooks.frameTitle = [this] {
        return m_pWidget != nullptr ? m_pWidget->window()->windowTitle().toStdString() : std::string();
    };
    // Looked up at each call and not once here: the widget has no parent yet, and window() names
    // the frame only after the frame has taken the widget in. With the widget gone the dialogs
    // open without a parent.
    auto owner = [this]() -> QWidget* { return m_pWidget ? m_pWidget->window() : nullptr; };
    hooks.runPrintDialog = [this, owner](PRINTDLG& pd, const std::string& title) {
        CPrintDialogWindow window(pd, title, owner());
        return ExecWindow(window) == QDialog::Accepted ? TRUE : FALSE;
    };
    hooks.runPrintPreview = [this, owner](tagPreviewJob& job) {
        CPrintPreviewWnd window(job, owner());
        ExecWindow(window);
    };
    // The printer is given back once the preview window is gone. That ends
    // the preview and may change the device, on which Print and Print & Cut
    // depend: no input or command is there to say so, the call does.
    hooks.postLater = [this](std::function<void()> call) {
        // The session is the timer's context, so a call still pending when the session is
        // destroyed is dropped.
        QTimer::singleShot(0, this, [call = std::move(call)] {
            call();
            CommandStatesChanged();
        });
    };
    // Opens a dialog model's window modally; true on OK.
    auto runModel = [this](std::unique_ptr<CModelDialog> window) {
        // The window is filled from its model before it is shown. It is owned by this call and
        // destroyed on return, so results must be in the model by then.
        window->Initialize();
        return ExecWindow(*window) == QDialog::Accepted;
    };
    hooks.runTilingDialog = [runModel, owner](CTilingDlg& dialog) {
        return runModel(MakeTilingWindow(dialog, owner()));
    };
    hooks.runCutSetupDialog = [runModel, owner](CCutSetupDlg& dialog) {
        return runModel(MakeCutSetupWindow(dialog, owner()));
    };
    m_docTarget.OnCommand(
        ID_PRINTING_SETUP,
        [this, runModel, owner](UINT) {
            RunPrintingSetup(*m_pDoc, m_pView.get(), [runModel, owner](CPrintSetupDlg& dialog) {
                // Set before the setup window runs, because runModel blocks until that window
                // closes and the crop-mark window has to be available meanwhile, modal on top of
                // it.
                dialog.m_runCropMarkDialog = [runModel, owner](CCropMarkDlg& page) {
                    return runModel(MakeCropMarkWindow(page, owner()));
                };
                return runModel(MakePrintSetupWindow(dialog, owner()));
            });
        },
        [this](CCmdUI* ui) { UpdatePrintingCommand(ui, m_pDoc.get(), m_settings); });
    // File > Import and the scanner commands; always enabled.
    m_docTarget.OnCommand(ID_FILE_IMPORT, [this](UINT) { m_pDoc->OnImport(); }, [](CCmdUI* ui) { ui->Enable(TRUE); });
    m_docTarget.OnCommand(ID_SCAN_SELECT, [this](UINT) { m_pDoc->OnSelectTwainSource(); },
                          [](CCmdUI* ui) { ui->Enable(TRUE); });
    m_docTarget.OnCommand(ID_SCAN_ACQUIRE, [this](UINT) { m_pDoc->OnAcquireImage(); },
                          [](CCmdUI* ui) { ui->Enable(TRUE); });
    m_docTarget.OnCommand(ID_EDIT_UNDO, [this](UINT id) { m_pDoc->OnCommand(id); }, [this](CCmdUI* ui) {
        // The document reports into a local state of its own, and only the enabled flag is carried
        // over to the menu item.
        CCmdUIState state;
        m_pDoc->OnUpdateEditUndo(state);
        ui->Enable(state.enabled);
    });
    m_docTarget.OnCommand(ID_EDIT_REDO, [this](UINT id) { m_pDoc->OnCommand(id); }, [this](CCmdUI* ui) {
        CCmdUIState state;
        m_pDoc->OnUpdateEditRedo(state);
        ui->Enable(state.enabled);
    });
}

// Takes the links apart while document, view and widget still exist. The members then go in
// reverse order of declaration, the command targets first, then the clipboard, the view, and the
// document last.
CViewSession::~CViewSession()
{
    // The pointer is null when the frame has already destroyed the window. Otherwise the window
    // may live on in the frame, so it must lose both this filter and its view; SetView(nullptr)
    // also clears the view's host, and neither side keeps a pointer to the other.
    if (m_pWidget != nullptr) {
        m_pWidget->viewport()->removeEventFilter(this);
        m_pWidget->SetView(nullptr);
    }
    m_pView->DeselectObject(nullptr, FALSE);
    m_pDoc->RemoveView(m_pView.get());
    // A window still owned here goes before the view it shows.
    m_pOwnedWidget.reset();
}

int CViewSession::ExecWindow(QDialog& window) { return m_execDialog ? m_execDialog(window) : window.exec(); }

// The host keeps callbacks that capture this session, and the session keeps a pointer to the host,
// so neither may be called through these callbacks after the other is gone.
void CViewSession::AttachToHost(CQtAppHost& host)
{
    CQtAppHost* h = &host;
    host.GetApp().m_runPrintSetupDialog = [this](PRINTDLG& pd) {
        CPrintSetupWindow window(pd, m_pWidget ? m_pWidget->window() : nullptr);
        return ExecWindow(window) == QDialog::Accepted ? TRUE : FALSE;
    };
    // Ownership leaves with the first call; a second call returns null.
    host.m_takeCentralWidget = [this] { return TakeWidget(); };
    // The frame is looked up for each command, since it may not exist yet; a command sent without
    // a frame is dropped. Once this is set, the widget's command sink no longer falls back to
    // m_viewTarget.
    m_sendCommand = [h](UINT id) {
        if (CMainFrame* frame = h->GetMainFrame())
            frame->ExecuteCommand(id);
    };
    m_updateCommand = [h](CCmdUI* ui) {
        if (CMainFrame* frame = h->GetMainFrame())
            frame->UpdateCommand(ui);
    };
}

void CViewSession::TakeStartUpValuesOnce()
{
    // The document and its view are made before start-up reads the devices
    // and the preferences. The first document takes them before anything is
    // read or painted, as if both had been made then: the view its colours,
    // its grid and the cutting device with its sheet (an opened file's
    // objects move to the other side of the material only when that
    // device's side differs, and then by the sheet's height), the document
    // the default face.
    if (m_bStartUpValuesTaken)
        return;
    // Set before the work, so that a nested call returns at once.
    m_bStartUpValuesTaken = true;
    m_pView->LoadColorsAndGrid();
    m_pView->TakeCuttingDevice();
    m_pDoc->LoadDefaultFont();
}

// The selection is dropped before the contents it refers to are deleted. When OnNewDocument fails,
// the former contents are already gone and the view is not initialised again, unlike a failed
// OpenDocument.
BOOL CViewSession::NewDocument()
{
    TakeStartUpValuesOnce();
    m_pView->DeselectObject(nullptr, FALSE);
    m_pDoc->DeleteContents();
    if (!m_pDoc->OnNewDocument())
        return FALSE;
    m_pView->OnInitialUpdate();
    return TRUE;
}

BOOL CViewSession::OpenDocument(const std::string& path)
{
    TakeStartUpValuesOnce();
    // A file that cannot be read leaves the document, its view and its
    // selection as they were.
    if (!m_pDoc->OnOpenDocument(path))
        return FALSE;
    // The path is set only after a successful read, so a failed open keeps the former file name
    // for the next save.
    m_pDoc->SetPathName(path);
    m_pView->OnInitialUpdate();
    return TRUE;
}

BOOL CViewSession::DoSave(const std::string& path) { return m_pDoc->DoSave(path); }

BOOL CViewSession::DoFileSave() { return m_pDoc->DoFileSave(); }

BOOL CViewSession::WasImportStopped() const { return m_pDoc != nullptr && m_pDoc->WasImportStopped(); }

// An import can be the first thing a session does, so it too takes the start-up values before
// reading.
BOOL CViewSession::ImportFile(const std::string& path, BOOL report)
{
    TakeStartUpValuesOnce();
    return m_pDoc->ImportFile(path, report);
}

BOOL CViewSession::SaveModified() { return m_pDoc->SaveModified(); }

BOOL CViewSession::IsModified() const { return m_pDoc->IsModified(); }

std::string CViewSession::GetPathName() const { return m_pDoc->GetPathName(); }

std::string CViewSession::GetTitle() const { return m_pDoc->GetTitle(); }

void CViewSession::SetPropertyController(CPropertyController* controller)
{
    // The controller learns its document and view before the view and the tools learn of the
    // controller, so that it is ready when they first call it.
    if (controller != nullptr) {
        controller->SetDocument(m_pDoc.get());
        controller->SetView(m_pView.get());
    }
    m_pView->SetController(controller);
    SetToolsController(controller);
    if (controller != nullptr) {
        // Both callbacks hold the bare pointer. Pass null here before the controller is destroyed,
        // which empties them.
        m_pDoc->m_selectionChanged = [controller] { controller->OnSelectionChanged(); };
        m_pDoc->m_objectsChanged = [controller] { controller->OnObjectsChanged(); };
    } else {
        m_pDoc->m_selectionChanged = nullptr;
        m_pDoc->m_objectsChanged = nullptr;
    }
}

void CViewSession::SetSymbolPane(ISymbolPane* pane)
{
    m_pView->SetSymbolPane(pane);
    // The document's pointer is only cleared here, never set. If it holds pane A after the view's
    // call, passing A keeps it, while passing B or null clears it.
    if (pane == nullptr || m_pDoc->m_pSymbolPane != pane) m_pDoc->m_pSymbolPane = nullptr;
}

BOOL CViewSession::ToolTakesKey(UINT key) { return m_pView->ToolTakesKey(key); }

// Sent as one fresh press, with repeat count 1 and no repeat flag; no character and no key release
// follow.
void CViewSession::SendKeyToTool(UINT key) { m_pView->OnKeyDown(key, 1, 0); }

void CViewSession::RefreshFromPreferences()
{
    m_pDoc->RebuildAll();
    m_pDoc->ReloadPictures();
    m_pView->LoadColorsAndGrid();
    // The repaint comes last, so that it shows the rebuilt objects, the reloaded pictures and the
    // new colours together.
    m_pView->InvalidateAll(true);
}

// False, with the status left untouched, when the window is gone or hidden.
bool CViewSession::GetViewStatus(tagViewStatus& status)
{
    if (m_pWidget == nullptr || !m_pWidget->isVisible())
        return false;
    QWidget* viewport = m_pWidget->viewport();
    // The pointer goes from screen to viewport, then to logical and to document coordinates. It is
    // not limited to the viewport, so a pointer left of it gives a negative client x.
    const QPoint local = viewport->mapFromGlobal(QCursor::pos());
    CPoint p = m_pView->ToLogical(CPoint(local.x(), local.y()));
    m_pView->ClientToDoc(p);
    status.cursor = p;
    // Starts inside out, with left above right, so that a union by minimum and maximum takes its
    // edges from the first object: min(INT_MAX, 10) is 10. It stays inside out when there is no
    // selection to measure.
    status.selectionBounds = CRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    const auto selected = m_pView->GetSelectedObjects();
    // A single object reports its own polygon bounds; in other cases the selection list, if there
    // is one, works out the rectangle.
    if (selected.size() == 1) {
        status.selectionBounds = selected.front()->m_rcPolyBounds;
    } else if (CDrawObjectList* list = m_pView->GetSelection()) {
        list->GetBoundRect(status.selectionBounds);
    }
    status.zoomFactor = GetZoomFactor(*m_pView);
    status.originLower = m_pView->m_bOriginLower;
    return true;
}

void CViewSession::OnContextMenu(const QPoint& client, bool keyboard)
{
    if (m_pWidget == nullptr || m_pView->m_bZoomMode)
        return;
    QWidget* viewport = m_pWidget->viewport();
    auto track = [this, viewport](const std::vector<tagMenuItem>& items, const QPoint& at) -> UINT {
        return m_trackPopup ? m_trackPopup(items, at) : RunPopup(items, at, viewport, m_updateCommand, m_execPopup);
    };
    // Commands are posted: the menu has closed before they run.
    auto send = [this](UINT id) {
        // The lambda copies the id and the session pointer, because this function and its locals
        // are gone when it runs. Without m_sendCommand the command is dropped.
        QTimer::singleShot(0, this, [this, id] {
            if (m_sendCommand)
                m_sendCommand(id);
        });
    };
    CQtDrawWindow window(viewport, track, send);
    const QPoint global = viewport->mapToGlobal(client);
    // A keyboard request passes (-1, -1) as the screen point, as Windows does for its context-menu
    // message, while the client point is still handed over beside it.
    const CPoint screen = keyboard ? CPoint(-1, -1) : CPoint(global.x(), global.y());
    ShowViewContextMenu(*m_pView, &window, screen, CPoint(client.x(), client.y()),
                        [&track](int popup, const CPoint& at) { return track(GetViewContextMenu(popup), QPoint(at.x, at.y)); },
                        send);
}

// Returning true consumes the event; a break leads to the base class, which lets it go on to the
// widget.
bool CViewSession::eventFilter(QObject* watched, QEvent* event)
{
    if (m_pWidget == nullptr || watched != m_pWidget->viewport())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        OnContextMenu(menu->pos(), menu->reason() == QContextMenuEvent::Keyboard);
        return true;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint pos = wheel->position().toPoint();
        const int delta = wheel->angleDelta().y();
        // A purely sideways turn has no vertical part and is consumed without effect. One notch of
        // a common wheel gives 120 or -120.
        if (delta == 0)
            return true;
        NavigateMouseWheel(*m_pView, delta, CPoint(pos.x(), pos.y()));
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::MiddleButton)
            break;
        const QPoint pos = mouse->position().toPoint();
        // Qt delivers a double click as press, release, double click, release. The pan therefore
        // starts and ends, ViewOrigin runs, and NavigateMButtonUp is called once more without a
        // press before it.
        if (event->type() == QEvent::MouseButtonPress)
            NavigateMButtonDown(*m_pView, CPoint(pos.x(), pos.y()));
        else if (event->type() == QEvent::MouseButtonRelease)
            NavigateMButtonUp(*m_pView);
        else
            ViewOrigin(*m_pView);
        return true;
    }
    case QEvent::MouseMove: {
        // While the middle button pans, the move belongs to the pan.
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Both conditions are needed: a move outside pan mode, or without the middle button held,
        // goes on to the widget and so to the drawing tool.
        if (m_pView->m_nPanMode == 0 || !(mouse->buttons() & Qt::MiddleButton))
            break;
        const QPoint pos = mouse->position().toPoint();
        NavigateMouseMove(*m_pView, CViewWidget::MouseFlags(mouse->buttons(), mouse->modifiers()),
                          CPoint(pos.x(), pos.y()));
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
