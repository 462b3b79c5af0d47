/*
 * Translates between the program's clipboard formats and the MIME data of the desktop clipboard.
 * Changes are made in a session: after Open, Empty and SetData collect the data in m_pending, and
 * Close hands it to the desktop in one piece. Until then reads go through Current, which prefers
 * the pending data, so the program sees its own changes before others do. PutFormat and TakeFormat
 * do the conversions in the two directions, and formats without a fixed MIME type use one built
 * from their registered name.
 */
#include "QtClipboard.h"

#include <cstring>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/ClipboardFormat.h"
#include "platform/CodePage.h"
#include "platform/DibFormat.h"

namespace {

const QString kText = QStringLiteral("text/plain");
const QString kWmf = QStringLiteral("image/x-wmf");
const QString kBmp = QStringLiteral("image/bmp");
const QString kPng = QStringLiteral("image/png");

QClipboard* Desktop()
{
    // The clipboard belongs to the GUI application; the cast gives null when there is no
    // application object or only a non-GUI one.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr ? QGuiApplication::clipboard()
                                                                                    : nullptr;
}

QByteArray ToBytes(const std::vector<BYTE>& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
}

std::vector<BYTE> FromBytes(const QByteArray& bytes)
{
    return std::vector<BYTE>(bytes.begin(), bytes.end());
}

void Put32(std::vector<BYTE>& out, std::size_t at, std::uint32_t v)
{
    // The low byte goes first, so 0x12345678 is stored as 78 56 34 12. The caller must have room
    // for four bytes at `at`.
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<BYTE>(v >> (8 * i));
}

std::uint32_t Get32(const BYTE* p)
{
    // The top byte is made unsigned before the shift, since a value above 0x7F would otherwise be
    // shifted into the sign bit of an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Offset of the pixels in a packed bitmap, 0 when its header does not add up.
std::size_t PixelOffset(const std::vector<BYTE>& dib)
{
    if (dib.size() < kDibHeaderSize) return 0;
    const std::uint32_t headerSize = Get32(dib.data());
    if (headerSize < kDibHeaderSize || headerSize > dib.size()) return 0;
    // In a BITMAPINFOHEADER the bit count is at byte 14, the compression at 16 and the number of
    // colours used at 32; the size check above guarantees that these bytes exist.
    const int bits = dib[14] | (dib[15] << 8);
    const std::uint32_t compression = Get32(dib.data() + 16);
    const std::uint32_t used = Get32(dib.data() + 32);
    std::uint64_t entries = used != 0 ? used : static_cast<std::uint64_t>(DibTableEntries(bits));
    // Computed in 64 bits because the entry count comes from the data and four times it may not
    // fit in 32. A header of 40 bytes with 256 colours puts the pixels at 40 + 4 * 256 = 1064.
    std::uint64_t offset = headerSize + 4 * entries;
    // After a plain header the three colour masks follow as 12 more bytes; longer headers contain
    // them.
    if (compression == BI_BITFIELDS && headerSize == kDibHeaderSize) offset += 12;
    return offset <= dib.size() ? static_cast<std::size_t>(offset) : 0;
}

// Any picture as a 24-bit bottom-up packed bitmap.
std::vector<BYTE> ImageToPackedDib(const QImage& source)
{
    if (source.isNull()) return {};
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    const std::uint64_t stride = DibStride(image.width(), 24);
    const std::uint64_t pixels = stride * static_cast<std::uint64_t>(image.height());
    // Filling with zeros also settles the padding bytes at the end of each row, which the loop
    // below does not write.
    std::vector<BYTE> dib(kDibHeaderSize + pixels, 0);
    BITMAPINFOHEADER header{};
    header.biSize = kDibHeaderSize;
    header.biWidth = image.width();
    header.biHeight = image.height();
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(pixels);
    header.biXPelsPerMeter = image.dotsPerMeterX();
    header.biYPelsPerMeter = image.dotsPerMeterY();
    std::memcpy(dib.data(), &header, sizeof header);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        // Rows are stored from the bottom up: in an image of height 3, row 0 goes to stored row 2.
        BYTE* row = dib.data() + kDibHeaderSize + stride * static_cast<std::uint64_t>(image.height() - 1 - y);
        for (int x = 0; x < image.width(); ++x) {
            // RGB888 has red first and the bitmap has blue first, so the outer two bytes change
            // places.
            row[3 * x] = line[3 * x + 2];
            row[3 * x + 1] = line[3 * x + 1];
            row[3 * x + 2] = line[3 * x];
        }
    }
    return dib;
}

} // namespace

QtClipboard::QtClipboard(QClipboard::Mode mode) : m_mode(mode) {}

QtClipboard::~QtClipboard()
{
    // Data that Close has not handed over still belongs to this object; after a Close the pointer
    // is null and nothing is deleted.
    delete m_pending;
}

// A name like "My Format_1" becomes "application/x-my-format-1". Characters other than letters,
// digits, spaces, underscores, hyphens and dots are dropped, so names that differ only in those or
// in case share one type. A format without a name gives an empty type, which callers treat as
// unsupported.
QString QtClipboard::MimeTypeOf(UINT format)
{
    const std::string name = GetClipboardFormatName(format);
    if (name.empty()) return {};
    QString type = QStringLiteral("application/x-");
    for (char c : name) {
        if (c == ' ' || c == '_') type += QLatin1Char('-');
        else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.')
            type += QChar(c).toLower();
    }
    return type;
}

std::vector<BYTE> QtClipboard::PackedDibToBmpFile(const std::vector<BYTE>& dib)
{
    const std::size_t offset = PixelOffset(dib);
    if (offset == 0) return {};
    const std::uint64_t total = kDibFileHeaderSize + static_cast<std::uint64_t>(dib.size());
    // The file header stores the total size in 32 bits, so a larger bitmap cannot be described.
    if (total > 0xFFFFFFFFu) return {};
    std::vector<BYTE> file(kDibFileHeaderSize, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, static_cast<std::uint32_t>(total));
    // The pixel position is counted from the start of the file, so the file header is added to the
    // offset within the packed bitmap.
    Put32(file, 10, static_cast<std::uint32_t>(kDibFileHeaderSize + offset));
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

std::vector<BYTE> QtClipboard::BmpFileToPackedDib(const QByteArray& file)
{
    if (file.size() < static_cast<qsizetype>(kDibFileHeaderSize + kDibHeaderSize) || file[0] != 'B' || file[1] != 'M')
        return {};
    std::vector<BYTE> dib(file.begin() + kDibFileHeaderSize, file.end());
    // Dropping the file header leaves the packed bitmap, which counts only if its own header adds
    // up.
    return PixelOffset(dib) != 0 ? dib : std::vector<BYTE>{};
}

bool QtClipboard::HoldsFormat(const QMimeData& mime, UINT format)
{
    switch (format) {
    case CF_TEXT:
        return mime.hasText();
    case CF_METAFILEPICT:
        return mime.hasFormat(kWmf);
    case CF_DIB:
        if (mime.hasImage()) return true;
        // Any picture type counts because TakeFormat can try to convert it; metafiles are left out
        // since they are offered as CF_METAFILEPICT. The data is not decoded here, so TakeFormat
        // may still fail.
        for (const QString& type : mime.formats())
            if (type.startsWith(QLatin1String("image/")) && type != kWmf) return true;
        return false;
    default: {
        const QString type = MimeTypeOf(format);
        return !type.isEmpty() && mime.hasFormat(type);
    }
    }
}

bool QtClipboard::PutFormat(QMimeData& mime, UINT format, const std::vector<BYTE>& data)
{
    switch (format) {
    case CF_TEXT: {
        // The block is the document's characters up to the terminating zero;
        // the desktop wants UTF-8 with "\n" line ends.
        std::string ansi(data.begin(), data.end());
        // Without a zero, find returns npos and the whole block is kept.
        ansi = ansi.substr(0, ansi.find('\0'));
        std::string utf8 = AnsiToUtf8(ansi);
        std::string text;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            if (utf8[i] == '\r') {
                text += '\n';
                // A pair of CR and LF gives one line end and so does a lone CR: "a\r\nb\rc"
                // becomes "a\nb\nc".
                if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
            } else {
                text += utf8[i];
            }
        }
        mime.setText(QString::fromStdString(text));
        return true;
    }
    case CF_METAFILEPICT:
        mime.setData(kWmf, ToBytes(data));
        return true;
    case CF_DIB: {
        const std::vector<BYTE> file = PackedDibToBmpFile(data);
        if (file.empty()) return false;
        const QByteArray bmp = ToBytes(file);
        mime.setData(kBmp, bmp);
        QImage image;
        // The PNG is an addition for programs that do not take BMP; if decoding or saving fails,
        // the BMP set above is still offered and the call succeeds.
        if (image.loadFromData(bmp, "BMP")) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (image.save(&buffer, "PNG")) mime.setData(kPng, png);
        }
        return true;
    }
    default: {
        const QString type = MimeTypeOf(format);
        if (type.isEmpty()) return false;
        mime.setData(type, ToBytes(data));
        return true;
    }
    }
}

bool QtClipboard::TakeFormat(const QMimeData& mime, UINT format, std::vector<BYTE>& data)
{
    switch (format) {
    case CF_TEXT: {
        if (!mime.hasText()) return false;
        const std::string utf8 = mime.text().toStdString();
        std::string text;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            // The CR of a pair is skipped and the LF turned into CR, so "a\r\nb\nc" becomes
            // "a\rb\rc", with one CR for each line end.
            if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
            text += utf8[i] == '\n' ? '\r' : utf8[i];
        }
        std::string ansi = Utf8ToAnsi(text);
        data.assign(ansi.begin(), ansi.end());
        // This is the terminating zero at which PutFormat cuts the text.
        data.push_back(0);
        return true;
    }
    case CF_METAFILEPICT:
        if (!mime.hasFormat(kWmf)) return false;
        data = FromBytes(mime.data(kWmf));
        return true;
    case CF_DIB: {
        // A BMP comes first because its bytes are taken over as they are, keeping depth and colour
        // table, while the way below converts to 24 bits. One that does not add up falls through
        // to that way.
        if (mime.hasFormat(kBmp)) {
            std::vector<BYTE> dib = BmpFileToPackedDib(mime.data(kBmp));
            if (!dib.empty()) {
                data = std::move(dib);
                return true;
            }
        }
        // Another program's picture in any form the image readers know.
        QImage image;
        if (mime.hasImage()) image = qvariant_cast<QImage>(mime.imageData());
        for (const QString& type : mime.formats()) {
            // The first type that decodes wins; if none does, the image stays null,
            // ImageToPackedDib returns nothing and the call fails.
            if (!image.isNull()) break;
            if (type.startsWith(QLatin1String("image/")) && type != kWmf) image.loadFromData(mime.data(type));
        }
        std::vector<BYTE> dib = ImageToPackedDib(image);
        if (dib.empty()) return false;
        data = std::move(dib);
        return true;
    }
    default: {
        const QString type = MimeTypeOf(format);
        if (type.isEmpty() || !mime.hasFormat(type)) return false;
        data = FromBytes(mime.data(type));
        return true;
    }
    }
}

const QMimeData* QtClipboard::Current() const
{
    // After Empty the pending data exists but holds no formats, so the program already sees an
    // empty clipboard while the desktop still has the old contents.
    if (m_pending != nullptr) return m_pending;
    QClipboard* desktop = Desktop();
    return desktop != nullptr ? desktop->mimeData(m_mode) : nullptr;
}

bool QtClipboard::IsFormatAvailable(UINT format) const
{
    const QMimeData* mime = Current();
    return mime != nullptr && HoldsFormat(*mime, format);
}

bool QtClipboard::HasAnyFormat() const
{
    const QMimeData* mime = Current();
    return mime != nullptr && !mime->formats().isEmpty();
}

bool QtClipboard::Open()
{
    // Only one session can be open at a time. Close and SetData use Desktop() without checking it,
    // so the application must exist from here until Close.
    if (m_open || Desktop() == nullptr) return false;
    m_open = true;
    return true;
}

void QtClipboard::Close()
{
    if (!m_open) return;
    m_open = false;
    if (m_pending != nullptr) {
        // The desktop's clipboard takes the data over.
        Desktop()->setMimeData(m_pending, m_mode);
        // The clipboard owns the object now, so the pointer is dropped and not deleted; a Close
        // without changes leaves the desktop as it was.
        m_pending = nullptr;
    }
}

bool QtClipboard::Empty()
{
    if (!m_open) return false;
    delete m_pending;
    // An empty object differs from null: Close hands it over and so clears the desktop, and
    // SetData adds to it instead of copying the old contents.
    m_pending = new QMimeData;
    return true;
}

bool QtClipboard::GetData(UINT format, std::vector<BYTE>& data) const
{
    if (!m_open) return false;
    const QMimeData* mime = Current();
    return mime != nullptr && TakeFormat(*mime, format, data);
}

bool QtClipboard::SetData(UINT format, std::vector<BYTE> data)
{
    if (!m_open) return false;
    if (m_pending == nullptr) {
        // Adding to what the desktop holds: start from a copy of it.
        m_pending = new QMimeData;
        // Handing over data at Close replaces everything on the desktop, so formats not copied
        // here would be lost.
        if (const QMimeData* now = Desktop()->mimeData(m_mode))
            for (const QString& type : now->formats()) m_pending->setData(type, now->data(type));
    }
    return PutFormat(*m_pending, format, data);
}
