// A property pane over a real document and view, driven through its widgets.
#pragma once

#include <initializer_list>

#include <QApplication>
#include <QLineEdit>

#include "tests/app/DocViewFixture.h"
#include "app/properties/PropertyController.h"
#include "app/ui/properties/PropertyPane.h"
#include "app/ui/properties/PropertyPaneDialog.h"

// The controller follows the fixture's view; every pane given is made,
// connected and registered with it.
class PaneFixture : public DocViewFixture {
protected:
    PaneFixture()
    {
        controller.SetDocument(&doc);
        controller.SetView(view.get());
    }
    void Connect(CPropertyPane& pane)
    {
        pane.Create();
        pane.SetController(&controller);
        controller.AddPane(&pane);
    }
    void Select(std::initializer_list<CDrawObject*> objects)
    {
        view->DeselectObject(nullptr, FALSE);
        for (CDrawObject* object : objects) view->SelectObject(object, FALSE);
        controller.OnSelectionChanged();
    }
    // A control of a pane's dialog by its id.
    template <class W = QWidget>
    static W* ControlOf(const CPropertyPaneDialog* dialog, int id)
    {
        return dialog->findChild<W*>(QString::number(id));
    }
    // Types into an edit and leaves it.
    static void TypeInto(const CPropertyPaneDialog* dialog, int id, const char* text)
    {
        auto* edit = ControlOf<QLineEdit>(dialog, id);
        edit->setText(QString::fromUtf8(text));
        emit edit->editingFinished();
    }
    size_t UndoSteps() const { return doc.m_undoList.size(); }

    CPropertyController controller;
};
