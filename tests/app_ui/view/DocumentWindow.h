// A view window over a document for paint tests: 400 x 300 pixels at 72 dots per inch.
#pragma once

#include "app/document/VantreliaDoc.h"
#include "app/settings/AppSettings.h"
#include "app/ui/view/ViewWidget.h"
#include "app/view/VantreliaView.h"

// The widget, the view and the document tied together for the life of the
// object, as the program ties them; painting goes to the widget's back buffer.
class CDocumentWindow {
public:
    CDocumentWindow(CVantreliaDoc& doc, CAppSettings& prefs) : m_doc(doc), view(&widget, &prefs)
    {
        widget.SetScreenDpiOverride(72);
        widget.resize(400, 300);
        widget.SetView(&view);
        view.SetDocument(&m_doc);
        m_doc.AddView(&view);
    }
    ~CDocumentWindow()
    {
        m_doc.RemoveView(&view);
        widget.SetView(nullptr);
    }
    CDocumentWindow(const CDocumentWindow&) = delete;
    CDocumentWindow& operator=(const CDocumentWindow&) = delete;

private:
    CVantreliaDoc& m_doc;

public:
    CViewWidget widget;
    CVantreliaView view;
};
