// The Links pane: the file a selected picture is loaded from, and another file for it.
#pragma once

#include <string>

#include <QString>

#include "app/ui/properties/PropertyPane.h"
#include "app/ui/properties/PropertyPaneDialog.h"
#include "platform/Types.h"

class QPushButton;

// Shows the path of the single selected picture; "&Browse..." picks another
// picture file for it. Typing in the path applies nothing by itself.
class CPropertyLinkDialog : public CPropertyPaneDialog {
public:
    enum : int { kLabelPath = 1327, kEditPath = 1094, kButtonBrowse = 1095 };

    explicit CPropertyLinkDialog(bool inch, QWidget* parent = nullptr);

    void UpdateFromSelection() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The file dialog's name filters, from the program's picture filter.
    static QStringList GetFileFilters();

    std::string m_strPath;

private:
    void OnBrowse();
};

class CPropertyLinkPane : public CPropertyPane {
public:
    using CPropertyPane::CPropertyPane;
    PropertyPaneRole GetRole() const override { return PropertyPaneRole::Links; }
    CPropertyPaneDialog* CreateDialogObject() override;
    UINT GetCaptionStringId() const override { return 33185; }
};
