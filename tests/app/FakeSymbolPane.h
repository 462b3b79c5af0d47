// A symbol pane that hands out one path and records the symbols it is given.
#pragma once

#include <string>
#include <vector>

#include "app/document/SymbolPane.h"

struct FakeSymbolPane : ISymbolPane {
    std::string NewSymbolPath() override { return path; }
    BOOL AddSymbolFile(const std::string& file) override
    {
        added.push_back(file);
        return TRUE;
    }
    BOOL IsPaneShown() const override { return shown; }
    void ShowPane() override
    {
        ++showCalls;
        shown = TRUE;
    }
    std::string path;
    BOOL shown = TRUE;
    int showCalls = 0;
    std::vector<std::string> added;
};
