#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "import/PictureFile.h"
#include "import/VantreliaDib.h"
#include "platform/Prompter.h"
#include "tests/PictureTestSupport.h"
#include "tests/import/PictureFixtures.h"

namespace {

class PictureFile : public ::testing::Test {
protected:
    BOOL Read(CVantreliaDib& dib, const std::string& path, BYTE skip = kSkipPlugins)
    {
        CPictureFile file;
        file.m_pTarget = &dib;
        file.m_bySkip = skip;
        return file.Load(path);
    }

    std::string Png(const PngSpec& spec)
    {
        const std::string path = folder.File("picture.png");
        EXPECT_TRUE(WritePng(path, spec));
        return path;
    }

    COLORREF Entry(const CDib& dib, int i)
    {
        const RGBQUAD& q = DibColors(dib.GetInfo())[i];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }

    // The index or value byte of the pixel (x, y), y from the top, at 8 bits.
    BYTE Byte(const CDib& dib, int x, int y)
    {
        return dib.GetBits()[static_cast<std::size_t>(dib.GetHeight() - 1 - y) * dib.GetStride() + x];
    }

    CTempFolder folder{"picture-file"};
    ScriptedPrompter prompter;
    ScopedPrompter scope{prompter};
};

std::vector<BYTE> Ramp(int count, int step)
{
    std::vector<BYTE> row;
    for (int i = 0; i < count; ++i) row.push_back(static_cast<BYTE>(i * step));
    return row;
}

}  // namespace

TEST_F(PictureFile, AGreyJpegBecomesTwentyFourBitsOfEqualChannels)
{
    const std::string path = folder.File("grey.jpg");
    std::vector<std::vector<BYTE>> rows;
    for (int y = 0; y < 16; ++y) rows.push_back(Ramp(16, 16));
    ASSERT_TRUE(WriteGreyJpeg(path, 16, rows));
    CVantreliaDib dib;
    ASSERT_TRUE(Read(dib, path));
    EXPECT_EQ(dib.CDib::GetBitCount(), 24);
    EXPECT_EQ(dib.CDib::GetWidth(), 16);
    for (int x = 0; x < 16; ++x) {
        const COLORREF c = dib.GetPixelColor(x, 3);
        EXPECT_EQ(GetRValue(c), GetGValue(c));
        EXPECT_EQ(GetGValue(c), GetBValue(c));
        EXPECT_NEAR(GetRValue(c), x * 16, 3);
    }
}

TEST_F(PictureFile, ACmykJpegIsReadAsTheColoursItsInksLeave)
{
    // Four 8 x 8 blocks side by side, stored as Adobe's inverted samples
    // (255 = no ink): paper white, full cyan, full black, half magenta.
    const BYTE blocks[4][4] = {{255, 255, 255, 255}, {0, 255, 255, 255}, {255, 255, 255, 0}, {255, 128, 255, 255}};
    std::vector<std::vector<BYTE>> rows;
    for (int y = 0; y < 8; ++y) {
        std::vector<BYTE> row;
        for (const auto& block : blocks)
            for (int x = 0; x < 8; ++x) row.insert(row.end(), block, block + 4);
        rows.push_back(row);
    }
    const std::string path = folder.File("cmyk.jpg");
    ASSERT_TRUE(WriteJpegRows(path, 32, 4, JCS_CMYK, rows));
    CVantreliaDib dib;
    ASSERT_TRUE(Read(dib, path));
    EXPECT_EQ(dib.CDib::GetBitCount(), 24);
    EXPECT_EQ(dib.CDib::GetWidth(), 32);
    const COLORREF expected[4] = {RGB(255, 255, 255), RGB(0, 255, 255), RGB(0, 0, 0), RGB(255, 128, 255)};
    for (int b = 0; b < 4; ++b) {
        const COLORREF c = dib.GetPixelColor(b * 8 + 4, 4);
        EXPECT_NEAR(GetRValue(c), GetRValue(expected[b]), 4) << b;
        EXPECT_NEAR(GetGValue(c), GetGValue(expected[b]), 4) << b;
        EXPECT_NEAR(GetBValue(c), GetBValue(expected[b]), 4) << b;
    }
}

TEST_F(PictureFile, JpegWrittenAndReadAgain)
{
    CVantreliaDib source;
    Make24Bit(source, 24, 10, [](int x, int y) { return x < 12 ? RGB(250, 10, 10) : RGB(10, 10, static_cast<BYTE>(200 + y)); });
    const std::string path = folder.File("out.jpg");
    ASSERT_TRUE(WriteJpegFile(source, path, 100));
    CVantreliaDib back;
    ASSERT_TRUE(Read(back, path));
    EXPECT_EQ(back.CDib::GetWidth(), 24);
    EXPECT_EQ(back.CDib::GetHeight(), 10);
    const COLORREF red = back.GetPixelColor(2, 2);
    const COLORREF blue = back.GetPixelColor(20, 9);
    EXPECT_NEAR(GetRValue(red), 250, 6);
    EXPECT_NEAR(GetBValue(red), 10, 6);
    EXPECT_NEAR(GetBValue(blue), 209, 6);
    EXPECT_NEAR(GetRValue(blue), 10, 6);

    // Only 24-bit pictures are written.
    ASSERT_TRUE(source.CDib::ConvertDepth(8));
    EXPECT_FALSE(WriteJpegFile(source, path, 90));
}

TEST_F(PictureFile, JpegQualityIsClampedAndKeptToBaselineTables)
{
    CVantreliaDib source;
    Make24Bit(source, 8, 8, [](int x, int) { return RGB(static_cast<BYTE>(x * 30), 0, 0); });
    struct Case {
        int quality;
        int first;    // first entry of the luminance table
        int largest;  // largest entry of any table
    };
    // Quality 1 scales the tables by 50 and is kept to 255; 100 makes every
    // entry 1; 50 writes the standard tables (luminance starts at 16).
    const Case cases[] = {{0, 255, 255}, {-20, 255, 255}, {1, 255, 255}, {150, 1, 1}, {100, 1, 1}, {50, 16, 121}};
    for (const Case& c : cases) {
        const std::string path = folder.File("q.jpg");
        ASSERT_TRUE(WriteJpegFile(source, path, c.quality)) << c.quality;
        const auto tables = JpegQuantTables(ReadBytes(path));
        ASSERT_EQ(tables.size(), 2u) << c.quality;
        EXPECT_EQ(tables[0][0], c.first) << c.quality;
        int largest = 0;
        for (const auto& t : tables)
            for (int v : t) largest = std::max(largest, v);
        EXPECT_EQ(largest, c.largest) << c.quality;
    }
}

TEST_F(PictureFile, AFailedJpegWriteIsReported)
{
    CVantreliaDib source;
    Make24Bit(source, 64, 64, [](int x, int y) { return RGB(static_cast<BYTE>(x * 3), static_cast<BYTE>(y * 3), 7); });
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    CPictureFile writer;
    writer.m_pTarget = &source;
    EXPECT_FALSE(writer.WriteJpeg(full, 90));
    std::fclose(full);
    CPictureFile noTarget;
    EXPECT_FALSE(noTarget.WriteJpeg(full, 90));
}

TEST_F(PictureFile, PngGreyPicturesKeepARampOfGreys)
{
    // 8 bits: 256 greys 0, 1, 2 ... 255.
    CVantreliaDib dib;
    ASSERT_TRUE(Read(dib, Png({256, 1, PNG_COLOR_TYPE_GRAY, 8, false, {}, {Ramp(256, 1)}})));
    EXPECT_EQ(dib.CDib::GetBitCount(), 8);
    EXPECT_EQ(dib.GetInfo()->bmiHeader.biClrUsed, 256u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(Entry(dib, i), RGB(i, i, i));
    EXPECT_EQ(Byte(dib, 200, 0), 200);

    // 4 bits: 16 greys in steps of 17.
    CVantreliaDib four;
    ASSERT_TRUE(Read(four, Png({4, 1, PNG_COLOR_TYPE_GRAY, 4, false, {}, {{0x0F, 0x72}}})));
    EXPECT_EQ(four.CDib::GetBitCount(), 4);
    EXPECT_EQ(four.GetInfo()->bmiHeader.biClrUsed, 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Entry(four, i), RGB(i * 17, i * 17, i * 17));
    ASSERT_TRUE(four.CDib::ConvertDepth(24));
    EXPECT_EQ(four.GetPixelColor(1, 0), RGB(255, 255, 255));
    EXPECT_EQ(four.GetPixelColor(2, 0), RGB(119, 119, 119));

    // 1 bit: black and white.
    CVantreliaDib one;
    ASSERT_TRUE(Read(one, Png({3, 1, PNG_COLOR_TYPE_GRAY, 1, false, {}, {{0x40}}})));
    EXPECT_EQ(one.CDib::GetBitCount(), 1);
    EXPECT_EQ(Entry(one, 1), RGB(255, 255, 255));
}

TEST_F(PictureFile, PngTwoBitAndGreyWithAlphaAreShownAsEightBitGrey)
{
    CVantreliaDib two;
    ASSERT_TRUE(Read(two, Png({4, 1, PNG_COLOR_TYPE_GRAY, 2, false, {}, {{0x1B}}})));  // 0, 1, 2, 3
    EXPECT_EQ(two.CDib::GetBitCount(), 8);
    EXPECT_EQ(two.GetInfo()->bmiHeader.biClrUsed, 4u);
    EXPECT_EQ(Entry(two, 1), RGB(85, 85, 85));
    EXPECT_EQ(Entry(two, 3), RGB(255, 255, 255));
    EXPECT_EQ(two.GetPixelColor(2, 0), RGB(170, 170, 170));
    EXPECT_EQ(two.GetPixelColor(3, 0), RGB(255, 255, 255));

    CVantreliaDib palette2;
    ASSERT_TRUE(Read(palette2, Png({4, 1, PNG_COLOR_TYPE_PALETTE, 2, false,
                                    {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {{0x24}}})));  // 0, 2, 1, 0
    EXPECT_EQ(palette2.CDib::GetBitCount(), 8);
    EXPECT_EQ(palette2.GetPixelColor(1, 0), RGB(0, 0, 255));
    EXPECT_EQ(palette2.GetPixelColor(2, 0), RGB(0, 255, 0));

    CVantreliaDib alpha;
    ASSERT_TRUE(Read(alpha, Png({2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {}, {{40, 0, 220, 255}}})));
    EXPECT_EQ(alpha.CDib::GetBitCount(), 8);
    EXPECT_EQ(alpha.GetInfo()->bmiHeader.biClrUsed, 256u);
    EXPECT_EQ(alpha.GetPixelColor(0, 0), RGB(40, 40, 40));
    EXPECT_EQ(alpha.GetPixelColor(1, 0), RGB(220, 220, 220));
}

TEST_F(PictureFile, APalettePngKeepsItsPaletteAsTheColourTable)
{
    // 16 colours at 8 bits per pixel: 16 used entries, the rest black.
    std::vector<png_color> palette;
    for (int i = 0; i < 16; ++i)
        palette.push_back({static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i), static_cast<png_byte>(i)});
    CVantreliaDib dib;
    ASSERT_TRUE(Read(dib, Png({3, 2, PNG_COLOR_TYPE_PALETTE, 8, false, palette, {{0, 15, 7}, {3, 3, 9}}})));
    EXPECT_EQ(dib.CDib::GetBitCount(), 8);
    EXPECT_EQ(dib.GetInfo()->bmiHeader.biClrUsed, 16u);
    EXPECT_EQ(dib.GetPixelColor(1, 0), RGB(240, 240, 15));
    EXPECT_EQ(dib.GetPixelColor(2, 1), RGB(144, 246, 9));
    EXPECT_EQ(Entry(dib, 16), RGB(0, 0, 0));
    // Its packed form holds the 16 entries it declares.
    EXPECT_EQ(dib.GetPackedDibSize(), 40u + 64u + 8u);
}

TEST_F(PictureFile, PngColourDepths)
{
    // 16 bits a channel are cut to 8.
    CVantreliaDib deep;
    ASSERT_TRUE(Read(deep, Png({1, 1, PNG_COLOR_TYPE_RGB, 16, false, {}, {{0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00}}})));
    EXPECT_EQ(deep.CDib::GetBitCount(), 24);
    EXPECT_EQ(deep.GetPixelColor(0, 0), RGB(0x12, 0xAB, 0xFF));

    // Alpha makes 32 bits.
    CVantreliaDib rgba;
    ASSERT_TRUE(Read(rgba, Png({1, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}, {{1, 2, 3, 4}, {5, 6, 7, 8}}})));
    EXPECT_EQ(rgba.CDib::GetBitCount(), 32);
    ASSERT_TRUE(rgba.CDib::ConvertDepth(24));
    EXPECT_EQ(rgba.GetPixelColor(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(rgba.GetPixelColor(0, 1), RGB(5, 6, 7));

    // Interlaced rows end up in their places.
    std::vector<std::vector<BYTE>> rows;
    for (int y = 0; y < 9; ++y) {
        std::vector<BYTE> row;
        for (int x = 0; x < 9; ++x) row.insert(row.end(), {static_cast<BYTE>(x * 20), static_cast<BYTE>(y * 20), 77});
        rows.push_back(row);
    }
    CVantreliaDib interlaced;
    ASSERT_TRUE(Read(interlaced, Png({9, 9, PNG_COLOR_TYPE_RGB, 8, true, {}, rows})));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) ASSERT_EQ(interlaced.GetPixelColor(x, y), RGB(x * 20, y * 20, 77)) << x << "," << y;
}

TEST_F(PictureFile, SixteenBitGreyPngIsReadAsEightBitGrey)
{
    // As the channels of 16-bit colour pictures are: the high byte of each
    // sample, with the ramp of 256 greys. Grey with alpha shows its grey.
    CVantreliaDib grey;
    ASSERT_TRUE(Read(grey, Png({2, 1, PNG_COLOR_TYPE_GRAY, 16, false, {}, {{0x12, 0x34, 0xFE, 0xFF}}})));
    EXPECT_EQ(grey.CDib::GetBitCount(), 8);
    EXPECT_EQ(grey.GetInfo()->bmiHeader.biClrUsed, 256u);
    EXPECT_EQ(Entry(grey, 200), RGB(200, 200, 200));
    EXPECT_EQ(Byte(grey, 0, 0), 0x12);
    EXPECT_EQ(Byte(grey, 1, 0), 0xFE);

    CVantreliaDib alpha;
    ASSERT_TRUE(Read(alpha, Png({1, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, {}, {{0x80, 1, 0, 0}, {0x07, 9, 0xFF, 0xFF}}})));
    EXPECT_EQ(alpha.CDib::GetBitCount(), 8);
    EXPECT_EQ(alpha.GetPixelColor(0, 0), RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(alpha.GetPixelColor(0, 1), RGB(7, 7, 7));
}

TEST_F(PictureFile, DamagedOrCutPngFilesFailQuietlyAndLeaveThePictureAlone)
{
    std::vector<std::vector<BYTE>> rows(16, Ramp(16, 9));
    const std::string path = Png({16, 16, PNG_COLOR_TYPE_GRAY, 8, false, {}, rows});
    const std::vector<BYTE> whole = ReadBytes(path);

    // A changed byte inside the image data fails its check; a file that ends
    // early runs out of bytes. Neither is the reader's to report: the one
    // who asked for the picture says which file could not be read.
    std::vector<BYTE> damaged = whole;
    damaged[whole.size() - 20] ^= 0xFF;
    const std::vector<BYTE> cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
    const std::vector<BYTE> headerOnly(whole.begin(), whole.begin() + 12);
    for (const auto& [name, bytes] : {std::pair{"damaged.png", damaged}, std::pair{"cut.png", cut},
                                      std::pair{"header-only.png", headerOnly}}) {
        const std::string file = folder.File(name);
        WriteBytes(file, bytes);
        CVantreliaDib dib;
        EXPECT_FALSE(Read(dib, file)) << name;
        EXPECT_TRUE(prompter.messages.empty()) << name;
        EXPECT_TRUE(dib.IsEmpty()) << name;
    }
}

TEST_F(PictureFile, ReadersAreTriedInTurnAndSkipFlagsLeaveThemOut)
{
    CVantreliaDib source;
    Make24Bit(source, 4, 4, [](int, int) { return RGB(10, 200, 30); });
    const std::string jpeg = folder.File("photo.png");  // named wrongly on purpose
    ASSERT_TRUE(WriteJpegFile(source, jpeg, 90));
    const std::string bmp = folder.File("image.jpg");
    ASSERT_TRUE(WriteBmpFile(source, bmp));
    const std::string png = Png({1, 1, PNG_COLOR_TYPE_GRAY, 8, false, {}, {{9}}});
    const std::string pgm = folder.File("grey.pgm");
    WriteBytes(pgm, {'P', '5', ' ', '1', ' ', '1', ' ', '2', '5', '5', '\n', 42});

    struct Case {
        std::string path;
        BYTE skip;
        bool read;
    };
    const std::vector<Case> cases = {
        {jpeg, kSkipPlugins, true},           {jpeg, kSkipJpeg | kSkipPlugins, false},
        {bmp, kSkipPlugins, true},            {bmp, kSkipBitmap | kSkipPlugins, false},
        {png, kSkipPlugins, true},            {png, kSkipPng | kSkipPlugins, false},
        {pgm, kSkipPlugins, false},           {folder.File("missing.png"), 0, false},
    };
    for (const Case& c : cases) {
        CVantreliaDib dib;
        EXPECT_EQ(Read(dib, c.path, c.skip) != 0, c.read) << c.path << " skip " << int(c.skip);
    }
    CPictureFile noTarget;
    EXPECT_FALSE(noTarget.Load(png));
}

TEST_F(PictureFile, ProgressMessagesComeEveryFewRows)
{
    CVantreliaDib source;
    Make24Bit(source, 8, 6, [](int x, int y) { return RGB(static_cast<BYTE>(x * 9), static_cast<BYTE>(y * 9), 0); });
    const std::string jpeg = folder.File("p.jpg");
    ASSERT_TRUE(WriteJpegFile(source, jpeg, 90));
    std::vector<std::vector<BYTE>> rows(6, Ramp(8, 3));
    const std::string png = Png({8, 6, PNG_COLOR_TYPE_GRAY, 8, false, {}, rows});

    struct Sent {
        UINT message;
        DWORD row;
        long value;
        bool operator==(const Sent&) const = default;
    };
    auto run = [&](int steps, const std::function<BOOL(CPictureFile&)>& work) {
        std::vector<Sent> sent;
        CVantreliaDib dib;
        CPictureFile file;
        file.m_pTarget = &dib;
        file.m_bySkip = kSkipPlugins;
        file.m_nNotifyMessage = 0x8123;
        file.m_nSteps = steps;
        file.m_lNotifyValue = 77;
        file.m_notify = [&](UINT message, DWORD row, long value) { sent.push_back({message, row, value}); };
        EXPECT_TRUE(work(file));
        return sent;
    };
    auto read = [](const std::string& path) { return [path](CPictureFile& f) { return f.Load(path); }; };
    // No steps: every second row. Two steps of six rows: e = 3, so the fifth row.
    const std::vector<Sent> everySecond = {{0x8123, (6u << 16) | 1, 77}, {0x8123, (6u << 16) | 3, 77},
                                           {0x8123, (6u << 16) | 5, 77}};
    const std::vector<Sent> fifth = {{0x8123, (6u << 16) | 4, 77}};
    EXPECT_EQ(run(0, read(jpeg)), everySecond);
    EXPECT_EQ(run(2, read(jpeg)), fifth);
    EXPECT_EQ(run(0, read(png)), everySecond);
    EXPECT_EQ(run(2, read(png)), fifth);
    const auto write = [&](CPictureFile& f) {
        f.m_pTarget = &source;
        std::FILE* out = std::fopen(folder.File("w.jpg").c_str(), "wb");
        const BOOL written = f.WriteJpeg(out, 80);
        std::fclose(out);
        return written;
    };
    EXPECT_EQ(run(0, write), everySecond);
}

TEST_F(PictureFile, LoadPictureFileLeavesPlugInsToTheSetting)
{
    const std::string png = Png({1, 1, PNG_COLOR_TYPE_GRAY, 8, false, {}, {{9}}});
    CVantreliaDib dib;
    EXPECT_NE(LoadPictureFile(&dib, png), 0);
    EXPECT_EQ(LoadPictureFile(&dib, folder.File("none.png")), 0);
}

namespace {

// Runs the work in a child process of its own and tells its exit code and
// how far the child's peak memory rose above what it had at its start (the
// parent's, shared), in MiB: what reading a file costs, without the test
// process keeping any of it.
struct ChildRun {
    int exitCode = -1;
    long peakRiseMiB = 0;
};

long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

ChildRun RunInChild(const std::function<int()>& work)
{
    const long before = ResidentKiB();
    const pid_t pid = ::fork();
    if (pid == 0) std::_Exit(work());
    ChildRun run;
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakRiseMiB = (usage.ru_maxrss - before) / 1024;
    return run;
}

// The size limit of pictures for one test.
struct ScopedSizeLimit {
    explicit ScopedSizeLimit(std::uint64_t bytes) : previous(CDib::SetSizeLimit(bytes)) {}
    ~ScopedSizeLimit() { CDib::SetSizeLimit(previous); }
    std::uint64_t previous;
};

}  // namespace

TEST_F(PictureFile, AProgressiveJpegIsReadOnlyWhenItsDecodingFitsThePictureLimit)
{
    // The same picture, baseline and progressive, in colour without
    // subsampling: the progressive decoding keeps the coefficients of the
    // whole picture, two bytes a sample, twice what the picture takes.
    const std::vector<BYTE> baseline = JpegStream(64, 48, 3, false);
    const std::vector<BYTE> progressive = JpegStream(64, 48, 3, true);
    const std::string baselinePath = folder.File("baseline.jpg");
    const std::string progressivePath = folder.File("progressive.jpg");
    WriteBytes(baselinePath, baseline);
    WriteBytes(progressivePath, progressive);
    CVantreliaDib expected;
    ASSERT_TRUE(Read(expected, baselinePath));
    CVantreliaDib read;
    ASSERT_TRUE(Read(read, progressivePath));
    ASSERT_EQ(read.GetWidth(), 64);
    ASSERT_EQ(read.GetImageSize(), expected.GetImageSize());
    EXPECT_EQ(std::memcmp(read.GetBits(), expected.GetBits(), static_cast<std::size_t>(read.GetImageSize())), 0);

    // A limit the picture fits but not the coefficients besides it.
    {
        ScopedSizeLimit limit(static_cast<std::uint64_t>(expected.GetImageSize()) * 2);
        CVantreliaDib kept;
        Make24Bit(kept, 1, 1, [](int, int) { return RGB(5, 6, 7); });
        EXPECT_FALSE(Read(kept, progressivePath));
        EXPECT_EQ(kept.GetPixelColor(0, 0), RGB(5, 6, 7));
        CVantreliaDib again;
        EXPECT_TRUE(Read(again, baselinePath)) << "a baseline file keeps no such buffers";
    }
    EXPECT_TRUE(prompter.messages.empty()) << "the caller names the file it could not read";
}

TEST_F(PictureFile, ASmallFileThatClaimsAHugePictureCostsLittle)
{
    // A few hundred bytes claiming 18900 x 18900 pixels: the picture alone
    // fits the limit of 1 GiB, its progressive decoding would take 2 GiB
    // more. A PNG of 54 bytes whose text claims 2 GiB.
    const std::vector<BYTE> jpeg = WithJpegSize(JpegStream(16, 16, 3, true), 18900, 18900);
    ASSERT_LT(jpeg.size(), 1000u);
    const std::vector<BYTE> png = WithPngChunk(ReadBytes(Png({16, 16, PNG_COLOR_TYPE_GRAY, 8, false, {}, std::vector<std::vector<BYTE>>(16, Ramp(16, 1))})), "tEXt",
                                               {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'e', 'l', 'l', 'o'}, 0x7FFFFFFF,
                                               false);
    ASSERT_EQ(png.size(), 54u);
    for (const auto& [name, bytes] : {std::pair{"huge.jpg", jpeg}, std::pair{"text.png", png}}) {
        SCOPED_TRACE(name);
        const std::string path = folder.File(name);
        WriteBytes(path, bytes);
        const ChildRun run = RunInChild([&] {
            CVantreliaDib dib;
            return Read(dib, path) ? 1 : 0;
        });
        EXPECT_EQ(run.exitCode, 0) << "refused";
        EXPECT_LT(run.peakRiseMiB, 64);
    }
}

TEST_F(PictureFile, PngChunksThePictureDoesNotUseAreSkipped)
{
    // Texts (plain and compressed) and a time before the image data: the
    // picture is the same as without them.
    std::vector<std::vector<BYTE>> rows(6, Ramp(8, 30));
    const std::vector<BYTE> plain = ReadBytes(Png({8, 6, PNG_COLOR_TYPE_GRAY, 8, false, {}, rows}));
    std::vector<BYTE> text(100000, 'x');
    text.insert(text.begin(), {'C', 'o', 'm', 'm', 'e', 'n', 't', 0});
    const std::vector<BYTE> zText = {'T', 'i', 't', 'l', 'e', 0, 0, 0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
    std::vector<BYTE> file = WithPngChunk(plain, "tEXt", text, static_cast<std::uint32_t>(text.size()));
    file = WithPngChunk(file, "zTXt", zText, static_cast<std::uint32_t>(zText.size()));
    file = WithPngChunk(file, "tIME", {0x07, 0xE8, 1, 2, 3, 4, 5}, 7);
    const std::string path = folder.File("texts.png");
    WriteBytes(path, file);
    CVantreliaDib withTexts;
    ASSERT_TRUE(Read(withTexts, path));
    CVantreliaDib without;
    ASSERT_TRUE(Read(without, Png({8, 6, PNG_COLOR_TYPE_GRAY, 8, false, {}, rows})));
    ASSERT_EQ(withTexts.GetImageSize(), without.GetImageSize());
    EXPECT_EQ(std::memcmp(withTexts.GetBits(), without.GetBits(), static_cast<std::size_t>(without.GetImageSize())), 0);
}

TEST_F(PictureFile, AProgressiveJpegOfEndlessScansIsRefused)
{
    // An encoder needs about ten scans; each further one only refines what
    // is there, at the cost of a pass over the whole picture.
    const std::vector<BYTE> base = JpegStream(16, 16, 1, true);
    struct Case {
        int scans;
        bool read;
    };
    for (const Case& c : {Case{500, true}, Case{501, false}, Case{5000, false}}) {
        SCOPED_TRACE(c.scans);
        const std::string path = folder.File("scans.jpg");
        WriteBytes(path, WithJpegScans(base, c.scans));
        CVantreliaDib dib;
        EXPECT_EQ(Read(dib, path) != 0, c.read);
    }
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(PictureFile, ProgressCountsEveryPassOfInterlacedAndProgressiveFiles)
{
    auto follow = [&](const std::string& path, int cancelAfter, std::vector<double>& shares) {
        CVantreliaDib dib;
        CPictureFile file;
        file.m_pTarget = &dib;
        file.m_bySkip = kSkipPlugins;
        file.m_onProgress = [&](double share) {
            shares.push_back(share);
            if (static_cast<int>(shares.size()) == cancelAfter) file.m_bCancel = TRUE;
        };
        return file.Load(path);
    };
    auto rising = [](const std::vector<double>& shares) {
        return std::is_sorted(shares.begin(), shares.end()) && !shares.empty() && shares.front() >= 0 &&
               shares.back() == 1.0;
    };

    // An interlaced PNG: seven passes over the rows, each weighing the
    // pixels it holds, so that the last (half of them) starts at one half.
    std::vector<std::vector<BYTE>> rows(40, std::vector<BYTE>(27, 9));
    const std::string interlaced = Png({9, 40, PNG_COLOR_TYPE_RGB, 8, true, {}, rows});
    std::vector<double> shares;
    ASSERT_TRUE(follow(interlaced, 0, shares));
    ASSERT_EQ(shares.size(), 7u * 40u);
    EXPECT_TRUE(rising(shares));
    EXPECT_LT(shares.front(), 0.01);
    EXPECT_DOUBLE_EQ(shares[6 * 40 - 1], 0.5);

    // A progressive JPEG: its scans are taken in before the first row comes
    // out, and that counts too.
    const std::string progressive = folder.File("progressive.jpg");
    WriteBytes(progressive, JpegStream(64, 64, 3, true));
    shares.clear();
    ASSERT_TRUE(follow(progressive, 0, shares));
    EXPECT_TRUE(rising(shares));
    EXPECT_GT(std::count_if(shares.begin(), shares.end(), [](double s) { return s < 0.5; }), 3);

    // Cancelled while the scans are taken in, and on the first pass: the
    // read ends there with the picture unread.
    for (const std::string& path : {progressive, interlaced}) {
        SCOPED_TRACE(path);
        shares.clear();
        EXPECT_FALSE(follow(path, 2, shares));
        EXPECT_EQ(shares.size(), 2u);
        EXPECT_LT(shares.back(), 0.1);
    }
}

TEST_F(PictureFile, OnlyRegularFilesAreRead)
{
    // No writer ever opens the FIFO: a reader that opened it would wait for
    // one forever.
    const std::string fifo = folder.File("picture.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    CVantreliaDib dib;
    EXPECT_FALSE(Read(dib, fifo, 0));
    EXPECT_FALSE(Read(dib, "/dev/zero", 0));
    EXPECT_TRUE(prompter.messages.empty());
}
