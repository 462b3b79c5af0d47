// CPictureFile: reading picture files (JPEG, PNG, bitmap, plug-ins) into a picture and writing JPEG files.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "platform/Types.h"

class CVantreliaDib;

// Skip flags of CPictureFile::m_bySkip: the readers left out.
enum : BYTE {
    kSkipBitmap = 0x1,
    kSkipJpeg = 0x2,
    kSkipPng = 0x4,
    kSkipPlugins = 0x8,
};

// A record its caller fills for one read or write. Reading tries JPEG,
// PNG, bitmap files and the image plug-ins in that order; the first reader
// that takes the file wins. A damaged JPEG or PNG file fails quietly and
// the next reader is tried; running out of memory is reported.
//
// Progress: while rows are decoded or encoded, m_notify (when set) gets the
// message number, (height << 16) | (row & 0xFFFF) and the notify value. With
// e = height / steps (0 for no steps) and a counter from 0, before each row
// the message goes out and the counter restarts when the counter is above e,
// otherwise the counter grows.
class CPictureFile {
public:
    using Notify = std::function<void(UINT message, DWORD rowParam, long value)>;

    // Reads the file into the target; FALSE without a target, for anything
    // but a regular file (a FIFO or a device would keep the readers waiting)
    // or when no reader takes the file.
    BOOL Load(const std::string& path);
    // Writes the target (24 bits per pixel) as a JPEG stream into a file the
    // caller opened for writing and closes. The quality is clamped to
    // 1..100 and scales the standard tables, kept to baseline values.
    BOOL WriteJpeg(std::FILE* file, int quality);

    // The readers on their own. Greyscale and CMYK JPEG pictures come out
    // as 24-bit ones; PNG pictures keep their palette or grey ramp as colour
    // table.
    BOOL ReadJpeg(std::FILE* file);
    BOOL ReadPng(const std::string& path);

    CVantreliaDib* m_pTarget = nullptr;
    BYTE m_bySkip = 0;
    // Stands in for the window of progress messages: null sends none.
    Notify m_notify;
    // Follows the reading for a progress window: told the share of the
    // decoding done so far, 0 to 1, after every row and, for a progressive
    // JPEG file, every part of its scans. Unlike the messages it counts each
    // pass of an interlaced or progressive file and knows pictures of any
    // height. Null for none.
    std::function<void(double done)> m_onProgress;
    // Set by the notify or progress callback to end the read: the reader
    // stops before the next row and Load gives FALSE without trying another
    // reader.
    BOOL m_bCancel = FALSE;
    UINT m_nNotifyMessage = 0;
    int m_nSteps = 0;
    long m_lNotifyValue = 0;
};

// Counts the rows of one picture for the progress messages of a record.
class CPictureProgress {
public:
    CPictureProgress(const CPictureFile& record, int height);
    // Starts again for a picture of this height.
    void Start(int height);
    // Before each row.
    void Row(int row);

private:
    const CPictureFile& m_record;
    int m_nHeight;
    int m_nEvery;
    int m_nCounter = 0;
};

// The row callback of a decoder that learns the height from the file: the
// first row starts the count with the height the decoder has stored.
struct CPictureRowProgress {
    CPictureProgress counter;
    const int* height;
    static void OnRow(void* context, int row);
};

// The preferences' switch for the image plug-ins, copied here by the program.
extern BOOL g_bUseSPI;

// Reads a picture file for the program's commands and picture objects: no
// progress messages, the plug-ins only when g_bUseSPI is on. Non-zero on success.
int LoadPictureFile(CVantreliaDib* dib, const std::string& path);
