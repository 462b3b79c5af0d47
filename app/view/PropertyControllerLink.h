// What the view and the tools tell the property controller.
#pragma once

// What the view and the drawing tools tell the main frame's property
// controller. The controller implements it; the view and the tools hold it
// without owning it, and a null link means no panes exist (tests, start-up).
class IPropertyControllerLink {
public:
    virtual ~IPropertyControllerLink() = default;
    // The selection changed: pick the current object again and refresh.
    virtual void OnSelectionChanged() = 0;
    // Every pane refreshes itself from the current object.
    virtual void UpdatePanes() = 0;
    // The selection or the selected objects changed and nobody has told the
    // panes yet (objects left the selection, a change was recorded, a
    // document question moved objects): the controller picks its current
    // object again at the window's next idle pass, once for however many
    // changes came before it. Cheap: called for every object of a list.
    virtual void OnObjectsChanged() {}
    // Shows the panes that fit the selection: 1 brings Format to the front
    // (Font and Format commands), 0 Size and Shape (Properties). A link
    // without panes has nothing to show.
    virtual void ShowPanes(int /*flag*/) {}
};
