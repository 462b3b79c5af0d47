// What the document needs of the symbol library pane.
#pragma once

#include <string>

#include "platform/Types.h"

class CVantreliaDoc;

// The symbol pane as Add Symbol uses it. The pane implements it; the
// document holds it without owning it, and null means there is no pane.
class ISymbolPane {
public:
    virtual ~ISymbolPane() = default;
    // The view's initial update: the pane takes the document each time (an
    // open may have replaced it) and sets up the symbol folder (ending with
    // "/") and its groups the first time only.
    virtual void SetFolder(CVantreliaDoc* doc, const std::string& folder)
    {
        (void)doc;
        (void)folder;
    }
    // A free path for a new symbol in the current group's folder ("New
    // Symbol.vnl", then "New Symbol(2).vnl" ...); empty when no group is
    // selected.
    virtual std::string NewSymbolPath() = 0;
    // Adds the symbol file to the pane, selected and being renamed; FALSE
    // when it cannot be shown.
    virtual BOOL AddSymbolFile(const std::string& path) = 0;
    virtual BOOL IsPaneShown() const = 0;
    virtual void ShowPane() = 0;
};
