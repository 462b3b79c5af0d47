// What the property controller asks of a docked property pane.
#pragma once

#include "platform/Types.h"

// The roles of the five property panes; the controller treats some apart.
enum class PropertyPaneRole { Size, Position, LineStyle, Format, Links };

// One docked property pane as the controller sees it. The panes are widgets
// in the window; the controller never sees them as such.
class IPropertyPane {
public:
    virtual ~IPropertyPane() = default;
    virtual PropertyPaneRole GetRole() const = 0;
    // The pane's dialog reloads its controls from the controller.
    virtual void Update() = 0;
    // Lengths in inches (TRUE) or millimetres.
    virtual void SetUnit(BOOL inch) = 0;
    virtual bool IsPaneVisible() const = 0;
    // Shows the pane; with `activate` it also comes to the front of its tabs.
    virtual void ShowPane(bool activate) = 0;
};
