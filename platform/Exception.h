#pragma once

#include <exception>
#include <string>

#include "Types.h"

// Exceptions of the platform layer. They are thrown by value and caught by
// reference; every kind knows the standard text a user is shown for it.
class CException : public std::exception {
public:
    const char* what() const noexcept override { return "platform exception"; }
    // The standard text for the user; empty when the exception stays silent.
    virtual std::string GetErrorMessage() const = 0;
    // Shows the standard text through the current prompter (nothing for a
    // silent exception). Returns the prompter's answer, 0 when nothing was shown.
    int ReportError(UINT type = 0) const;
};

class CMemoryException : public CException {
public:
    const char* what() const noexcept override { return "out of memory"; }
    std::string GetErrorMessage() const override;
};

// Raised to abandon an operation whose user already saw why (or needs no
// message at all); reporting it shows nothing.
class CUserException : public CException {
public:
    const char* what() const noexcept override { return "operation abandoned"; }
    std::string GetErrorMessage() const override { return {}; }
};

class CInvalidArgException : public CException {
public:
    const char* what() const noexcept override { return "invalid argument"; }
    std::string GetErrorMessage() const override;
};

class CArchiveException : public CException {
public:
    enum Cause {
        none = 0,
        genericException = 1,
        readOnly = 2,
        endOfFile = 3,
        writeOnly = 4,
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
    };

    explicit CArchiveException(int cause = none, std::string fileName = {})
        : m_cause(cause), m_strFileName(std::move(fileName)) {}
    const char* what() const noexcept override;
    std::string GetErrorMessage() const override;

    int m_cause;
    std::string m_strFileName;
};

class CFileException : public CException {
public:
    enum Cause {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    CFileException(int cause, int osError, std::string fileName)
        : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {}
    const char* what() const noexcept override { return "file error"; }
    std::string GetErrorMessage() const override;

    // Maps an errno value to a cause.
    static int CauseFromErrno(int err);

    int m_cause;
    int m_lOsError;
    std::string m_strFileName;
};

[[noreturn]] void ThrowArchiveException(int cause, const std::string& fileName = {});
[[noreturn]] void ThrowUserException();
[[noreturn]] void ThrowInvalidArgException();

// Shows the standard message for whatever exception is being handled: one of
// ours, std::bad_alloc (as the memory exception) or any other std::exception.
// Use inside a catch block.
void ReportCurrentException();
