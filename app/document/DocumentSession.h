// The open document and its view as the frame and the application reach them.
#pragma once

#include <string>

#include "platform/Types.h"

struct tagViewStatus;

class CCmdTarget;
class CPropertyController;
class ISymbolPane;

// The open document and its view as the frame and the application see them:
// the file commands and the two command targets of the route.
class IDocumentSession {
public:
    virtual ~IDocumentSession() = default;
    // File New: an empty document.
    virtual BOOL NewDocument() = 0;
    // Replaces the document by the one read from the file; FALSE (the old
    // document kept) when it cannot be read.
    virtual BOOL OpenDocument(const std::string& path) = 0;
    // Save As with a path (empty: the user chooses one); TRUE when saved.
    virtual BOOL DoSave(const std::string& path) = 0;
    // Save: under the document's own path, or as Save As when it has none.
    virtual BOOL DoFileSave() = 0;
    // Imports a file into the document; `report` shows the importer's own
    // error messages.
    virtual BOOL ImportFile(const std::string& path, BOOL report) = 0;
    // Whether the last import ended because the user stopped it.
    virtual BOOL WasImportStopped() const { return FALSE; }
    // Whether the document may be closed or replaced (asks to save a
    // modified one; FALSE when the user cancels).
    virtual BOOL SaveModified() = 0;
    virtual BOOL IsModified() const { return FALSE; }
    virtual std::string GetPathName() const = 0;
    virtual std::string GetTitle() const = 0;
    // Targets of the route; null while there is none.
    virtual CCmdTarget* GetViewTarget() = 0;
    virtual CCmdTarget* GetDocumentTarget() = 0;
    // The view's values for the status panes; false while there is no view
    // (the panes are then emptied).
    virtual bool GetViewStatus(tagViewStatus& status) { (void)status; return false; }
    // The preferences changed: objects are rebuilt, pictures re-rendered and
    // the sheet's colours and grid read again.
    virtual void RefreshFromPreferences() {}
    // The frame's property controller follows this document and view: it is
    // told of every selection change and edits through them.
    virtual void SetPropertyController(CPropertyController* controller) { (void)controller; }
    // A key that a menu command also names: whether the view's drawing tool
    // takes it as its own just now, and the key handed to that tool as if it
    // had been typed in the view.
    virtual BOOL ToolTakesKey(UINT key) { (void)key; return FALSE; }
    virtual void SendKeyToTool(UINT key) { (void)key; }
    // The frame's symbol pane: the view's initial update hands it the
    // document and the symbol folder; null when the pane goes.
    virtual void SetSymbolPane(ISymbolPane* pane) { (void)pane; }
};
