// The desktop's clipboard behind the layer's clipboard interface, with the conversions between formats and MIME types.
#pragma once

#include <string>
#include <vector>

#include <QClipboard>
#include <QString>

#include "platform/Clipboard.h"

class QMimeData;

// Formats travel on the desktop as MIME types: text as UTF-8 "text/plain"
// with "\n" line breaks, metafile pictures as "image/x-wmf", bitmaps as a BMP
// file and a PNG, registered formats under a private type named after them
// ("Vantrelia Object" -> "application/x-vantrelia-object"). Writes between
// Open and Close are gathered and handed to the desktop on Close.
class QtClipboard : public Clipboard {
public:
    explicit QtClipboard(QClipboard::Mode mode = QClipboard::Clipboard);
    ~QtClipboard() override;
    QtClipboard(const QtClipboard&) = delete;
    QtClipboard& operator=(const QtClipboard&) = delete;

    bool IsFormatAvailable(UINT format) const override;
    bool Open() override;
    void Close() override;
    bool Empty() override;
    bool GetData(UINT format, std::vector<BYTE>& data) const override;
    bool SetData(UINT format, std::vector<BYTE> data) override;
    bool HasAnyFormat() const override;

    // The MIME type of a registered format; empty for a standard one.
    static QString MimeTypeOf(UINT format);
    // Conversions used on the way out and in.
    static bool PutFormat(QMimeData& mime, UINT format, const std::vector<BYTE>& data);
    static bool TakeFormat(const QMimeData& mime, UINT format, std::vector<BYTE>& data);
    static bool HoldsFormat(const QMimeData& mime, UINT format);
    // A packed bitmap as a complete BMP file and back; empty when the block is not a bitmap.
    static std::vector<BYTE> PackedDibToBmpFile(const std::vector<BYTE>& dib);
    static std::vector<BYTE> BmpFileToPackedDib(const QByteArray& file);

private:
    const QMimeData* Current() const;

    QClipboard::Mode m_mode;
    bool m_open = false;
    QMimeData* m_pending = nullptr;  // gathered writes, handed over on Close
};
