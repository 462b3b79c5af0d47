// The view's commands that bring up the property panes for the selection.
#pragma once

class CCmdTarget;
class CVantreliaView;

// Adds Format > Font (32861) and Format > Properties (32862), which show the
// panes of a selected text with Format in front, and Object > Properties
// (32914), which shows the panes of the selection with Size and Shape in
// front. Without property panes (no controller) they stay disabled.
void AddPropertyCommands(CCmdTarget& target, CVantreliaView& view);
