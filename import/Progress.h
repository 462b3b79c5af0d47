// IProgress: what a long operation needs of its progress window, and a silent one.
#pragma once

#include "platform/Types.h"

// The operation creates the window, sets its range and step, polls for a
// cancel and steps the bar between its stages, and destroys it at the end.
class IProgress {
public:
    virtual ~IProgress() = default;
    virtual BOOL Create() = 0;
    virtual void SetRange(int lower, int upper) = 0;
    virtual void SetStep(int step) = 0;
    // Advances the bar by one step; returns its previous position.
    virtual int StepIt() = 0;
    // TRUE once for every cancel the user asked for since the last poll.
    virtual BOOL CheckCancel() = 0;
    virtual void Destroy() = 0;
};

// No window at all: for tracing in tests, benchmarks and tools.
class CSilentProgress : public IProgress {
public:
    BOOL Create() override { return TRUE; }
    void SetRange(int, int) override {}
    void SetStep(int) override {}
    int StepIt() override { return 0; }
    BOOL CheckCancel() override { return FALSE; }
    void Destroy() override {}
};
