// The format, line style and links panes, whose dialogs are still to come.
#pragma once

#include "app/ui/properties/PropertyPane.h"

// Each pane docks with its caption and role; until its dialog exists it
// shows nothing and ignores the controller's refresh.
class CPropertyFontPane : public CPropertyPane {
public:
    using CPropertyPane::CPropertyPane;
    PropertyPaneRole GetRole() const override { return PropertyPaneRole::Format; }
    UINT GetCaptionStringId() const override { return 33184; }
};

class CPropertyLinkPane : public CPropertyPane {
public:
    using CPropertyPane::CPropertyPane;
    PropertyPaneRole GetRole() const override { return PropertyPaneRole::Links; }
    UINT GetCaptionStringId() const override { return 33185; }
};

class CPropertyLineFillPane : public CPropertyPane {
public:
    using CPropertyPane::CPropertyPane;
    PropertyPaneRole GetRole() const override { return PropertyPaneRole::LineStyle; }
    UINT GetCaptionStringId() const override { return 33183; }
};
