/*
 * Checks how clipboard blocks turn into desktop MIME data and back. Most tests call the static
 * PutFormat and TakeFormat on a QMimeData of their own, so no clipboard is involved. The last test
 * goes through clipboard objects, where the order is Open, Empty, SetData, Close, and a second
 * object then reads what the first one wrote. Blocks are byte vectors; text blocks carry a closing
 * NUL, which Bytes adds.
 */
#include <cstring>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

#include "platform/ClipboardFormat.h"
#include "platform/CodePage.h"
#include "platform/DibFormat.h"
#include "platform/qt/QtClipboard.h"

// The desktop's clipboard of the offscreen platform lives in this process
// only, so these tests never reach the user's clipboard.

namespace {

// A 2 x 2 24-bit bottom-up bitmap: red, green / blue, white (top row first).
std::vector<BYTE> SmallDib()
{
    // A row of two 24-bit pixels takes 6 bytes and is padded to a multiple of 4, hence 8. The
    // block is 40 + 16 = 56 bytes, and the zero fill supplies the padding that later byte-for-byte
    // comparisons include.
    std::vector<BYTE> dib(40 + 2 * 8, 0);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 2;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 24;
    std::memcpy(dib.data(), &h, sizeof h);
    const BYTE bottom[] = {255, 0, 0, 255, 255, 255};  // blue, white (BGR)
    const BYTE top[] = {0, 0, 255, 0, 255, 0};         // red, green
    // A positive height stores the bottom row first, so the blue and white row sits at offset 40
    // and the red and green one at 48.
    std::memcpy(dib.data() + 40, bottom, 6);
    std::memcpy(dib.data() + 48, top, 6);
    return dib;
}

// An empty string still gives a block of one byte, the NUL.
std::vector<BYTE> Bytes(const std::string& s)
{
    std::vector<BYTE> v(s.begin(), s.end());
    v.push_back(0);
    return v;
}

TEST(QtClipboardTest, RegisteredFormatsTravelUnderTheirPrivateMimeType)
{
    const UINT own = RegisterClipboardFormat("Vantrelia Object");
    // The private type is the registered name in lower case with its space turned into a hyphen.
    // CF_TEXT has no private type and gives an empty name.
    EXPECT_EQ(QtClipboard::MimeTypeOf(own), QStringLiteral("application/x-vantrelia-object"));
    EXPECT_TRUE(QtClipboard::MimeTypeOf(CF_TEXT).isEmpty());
}

TEST(QtClipboardTest, TextLeavesAsUtf8WithNewlinesAndComesBackWithCarriageReturns)
{
    struct Case {
        std::string ansi;      // block written
        QString desktop;       // what other programs see
        std::string back;      // block read back
    };
    // The round trip is not byte for byte: a CR LF pair leaves as one LF and returns as a lone CR,
    // so "a\r\nb" comes back one character shorter. Empty text is still a successful write and
    // read.
    const Case cases[] = {
        {"one\rtwo", QStringLiteral("one\ntwo"), "one\rtwo"},
        {"a\r\nb", QStringLiteral("a\nb"), "a\rb"},
        {"", QString(), ""},
    };
    for (const Case& c : cases) {
        QMimeData mime;
        ASSERT_TRUE(QtClipboard::PutFormat(mime, CF_TEXT, Bytes(c.ansi)));
        EXPECT_EQ(mime.text(), c.desktop);
        std::vector<BYTE> back;
        ASSERT_TRUE(QtClipboard::TakeFormat(mime, CF_TEXT, back));
        EXPECT_EQ(back, Bytes(c.back));
    }
    QMimeData windows;
    // Text from elsewhere may mix line ends; CR LF and a lone LF each become one CR.
    windows.setText(QStringLiteral("x\r\ny\nz"));
    std::vector<BYTE> back;
    ASSERT_TRUE(QtClipboard::TakeFormat(windows, CF_TEXT, back));
    EXPECT_EQ(back, Bytes("x\ry\rz"));
}

TEST(QtClipboardTest, TextTheCodePageCannotHoldGetsTheReplacementCharacter)
{
    QMimeData mime;
    // The literal is split before the b because a hex escape takes every hex digit that follows,
    // and b is one.
    mime.setText(QString::fromUtf8("a\xE2\x98\x83" "b"));  // a snowman between
    std::vector<BYTE> back;
    ASSERT_TRUE(QtClipboard::TakeFormat(mime, CF_TEXT, back));
    EXPECT_EQ(back, Bytes(Utf8ToAnsi("a\xE2\x98\x83" "b")));
    // The snowman's three UTF-8 bytes shrink to a single replacement byte: a, replacement, b and
    // the NUL make 4.
    EXPECT_EQ(back.size(), 4u);
}

TEST(QtClipboardTest, BitmapIsOfferedAsBmpFileAndPngAndReadBackFromEither)
{
    const std::vector<BYTE> dib = SmallDib();
    QMimeData mime;
    ASSERT_TRUE(QtClipboard::PutFormat(mime, CF_DIB, dib));
    ASSERT_TRUE(mime.hasFormat("image/bmp"));
    ASSERT_TRUE(mime.hasFormat("image/png"));
    const QByteArray bmp = mime.data("image/bmp");
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    // A BMP file is a 14-byte file header followed by the unchanged block, here 14 + 56 = 70
    // bytes. Byte 10 is the low byte of the pixel offset, 14 + 40 = 54.
    EXPECT_EQ(static_cast<std::size_t>(bmp.size()), 14 + dib.size());
    EXPECT_EQ(static_cast<BYTE>(bmp[10]), 54);  // pixels right after the headers
    QImage png;
    ASSERT_TRUE(png.loadFromData(mime.data("image/png"), "PNG"));
    // Red at the top left and blue below it show that the rows were not flipped and that red and
    // blue were not exchanged.
    EXPECT_EQ(png.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(png.pixel(0, 1), qRgb(0, 0, 255));

    std::vector<BYTE> back;
    ASSERT_TRUE(QtClipboard::TakeFormat(mime, CF_DIB, back));
    EXPECT_EQ(back, dib);

    // Another program's PNG alone decodes into the same 24-bit pixels.
    QMimeData other;
    other.setData("image/png", mime.data("image/png"));
    EXPECT_TRUE(QtClipboard::HoldsFormat(other, CF_DIB));
    ASSERT_TRUE(QtClipboard::TakeFormat(other, CF_DIB, back));
    ASSERT_EQ(back.size(), dib.size());
    // The first 16 bytes hold the header's size, width, height, planes and bit count. The header
    // fields after them are not compared, so a decoded PNG may fill those differently; the pixels
    // from offset 40 must match.
    EXPECT_EQ(std::vector<BYTE>(back.begin(), back.begin() + 16), std::vector<BYTE>(dib.begin(), dib.begin() + 16));
    EXPECT_EQ(std::vector<BYTE>(back.begin() + 40, back.end()), std::vector<BYTE>(dib.begin() + 40, dib.end()));
}

TEST(QtClipboardTest, DamagedBitmapsAreRefused)
{
    QMimeData mime;
    // Three bytes cannot hold even the 40-byte header.
    EXPECT_FALSE(QtClipboard::PutFormat(mime, CF_DIB, {1, 2, 3}));
    // The signature is right, but six bytes are fewer than the file header needs.
    mime.setData("image/bmp", QByteArray("BMxxxx"));
    std::vector<BYTE> back;
    EXPECT_FALSE(QtClipboard::TakeFormat(mime, CF_DIB, back));
    QMimeData garbage;
    garbage.setData("image/png", QByteArray("not a picture"));
    EXPECT_FALSE(QtClipboard::TakeFormat(garbage, CF_DIB, back));
}

TEST(QtClipboardTest, WritesReachTheDesktopOnCloseAndReadBack)
{
    const UINT own = RegisterClipboardFormat("Vantrelia Object");
    QtClipboard clipboard;
    ASSERT_TRUE(clipboard.Open());
    // A clipboard that is already open refuses a second Open.
    EXPECT_FALSE(clipboard.Open());
    ASSERT_TRUE(clipboard.Empty());
    ASSERT_TRUE(clipboard.SetData(own, {3, 0, 0xFF, 0xFF}));
    ASSERT_TRUE(clipboard.SetData(CF_METAFILEPICT, {0xD7, 0xCD, 0xC6, 0x9A}));
    clipboard.Close();

    const UINT list[] = {own, CF_METAFILEPICT, CF_DIB};
    QtClipboard reader;
    // The list is searched in its own order, so the private format wins over the metafile that is
    // also present.
    EXPECT_EQ(reader.GetPriorityFormat(list, 3), static_cast<int>(own));
    EXPECT_FALSE(reader.IsFormatAvailable(CF_DIB));
    ASSERT_TRUE(reader.Open());
    std::vector<BYTE> data;
    ASSERT_TRUE(reader.GetData(own, data));
    // The zero byte in the middle shows that private data is carried by length and not cut at a
    // NUL.
    EXPECT_EQ(data, (std::vector<BYTE>{3, 0, 0xFF, 0xFF}));
    ASSERT_TRUE(reader.GetData(CF_METAFILEPICT, data));
    EXPECT_EQ(data.size(), 4u);
    reader.Close();

    // Emptying replaces everything, including what other programs put there.
    ASSERT_TRUE(reader.Open());
    ASSERT_TRUE(reader.Empty());
    ASSERT_TRUE(reader.SetData(CF_TEXT, Bytes("hi")));
    reader.Close();
    // Text is now the only content and is not in the list, so the answer is -1; the two earlier
    // formats went with Empty.
    EXPECT_EQ(reader.GetPriorityFormat(list, 3), -1);
    EXPECT_TRUE(reader.IsFormatAvailable(CF_TEXT));
}

} // namespace
