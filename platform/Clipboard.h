// The clipboard interface of the layer (blocks of bytes by format number) and an in-memory clipboard.
#pragma once

#include <map>
#include <vector>

#include "Types.h"

// Standard clipboard formats; registered formats start at 0xC000
// (RegisterClipboardFormat in ClipboardFormat.h).
enum : UINT {
    CF_TEXT = 1,
    CF_BITMAP = 2,
    CF_METAFILEPICT = 3,
    CF_DIB = 8,
    CF_UNICODETEXT = 13,
    CF_ENHMETAFILE = 14,
};

// The system clipboard as the program's commands use it. It is opened for a
// read or a write and closed again; between the two its contents are blocks
// of bytes by format. The program implements it on the desktop's clipboard;
// tests use MemoryClipboard.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Whether the clipboard holds data of the format (open or not).
    virtual bool IsFormatAvailable(UINT format) const = 0;
    // Takes the clipboard; false when it cannot be had now.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // While open: drops every format, so that the program's data replace them.
    virtual bool Empty() = 0;
    // While open: the block of the format; false when there is none.
    virtual bool GetData(UINT format, std::vector<BYTE>& data) const = 0;
    // While open: adds or replaces the block of the format.
    virtual bool SetData(UINT format, std::vector<BYTE> data) = 0;
    // Whether the clipboard holds anything at all.
    virtual bool HasAnyFormat() const = 0;

    // The first format of the list the clipboard holds; 0 when the clipboard
    // is empty, -1 when it holds data in none of them.
    int GetPriorityFormat(const UINT* formats, int count) const;
};

// A clipboard in memory that never touches the desktop's.
class MemoryClipboard : public Clipboard {
public:
    bool IsFormatAvailable(UINT format) const override { return formats.count(format) != 0; }
    bool Open() override;
    void Close() override { m_open = false; }
    bool Empty() override;
    bool GetData(UINT format, std::vector<BYTE>& data) const override;
    bool SetData(UINT format, std::vector<BYTE> data) override;
    bool HasAnyFormat() const override { return !formats.empty(); }
    bool IsOpen() const { return m_open; }

    std::map<UINT, std::vector<BYTE>> formats;
    // Open fails, as when another program holds the clipboard.
    bool busy = false;

private:
    bool m_open = false;
};
