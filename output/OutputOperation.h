// The abstract output operation: the base of the cut renderer and the copy layout.
#pragma once

// Nothing but the common base of the process-wide output objects.
class COutputOperation {
public:
    virtual ~COutputOperation() = default;

protected:
    COutputOperation() = default;
    COutputOperation(const COutputOperation&) = default;
    COutputOperation& operator=(const COutputOperation&) = default;
};
