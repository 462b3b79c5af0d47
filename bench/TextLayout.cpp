// Text layout: a 500-character text of five lines in DejaVu Sans, plain,
// bold 400 (the offset engine thickens every glyph), coarse (a handle drag),
// and laid out again after one character is typed; and a 5000-character text
// of fifty lines as a document may hold it, at the Bold command's amount, at
// the slider's largest and at the largest a file can give (65535, glyphs
// thickened by about twice their height), which should take at most 1 s, 1 s
// and 2 s. Counters: polyline sides of the result and glyphs built during
// the timed layouts.
#include <benchmark/benchmark.h>

#include <string>

#include "drawing/BoldTTFont.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawText.h"

namespace {

class CCountingFont : public CBoldTTFont {
public:
    BOOL BuildChar(CPolylineChar* glyph, BOOL withOutline) override
    {
        ++builds;
        return CBoldTTFont::BuildChar(glyph, withOutline);
    }
    long builds = 0;
};

// `lines` lines of 99 characters, with a line break after each but the
// last, filled up with x to `chars` characters.
std::string Lines(int lines, std::size_t chars)
{
    const std::string words = "The quick brown fox jumps over the lazy dog, 0123456789 times! ";
    std::string text;
    for (int line = 0; line < lines; ++line) {
        std::string l;
        while (l.size() < 99) l += words;
        l.resize(99);
        text += l;
        if (line < lines - 1) text += '\r';
    }
    while (text.size() < chars) text += 'x';
    return text;
}

long Sides(const CDrawText& text)
{
    long sides = 0;
    for (int i = 0; i < text.m_pPolylines->GetSize(); ++i) sides += text.m_pPolylines->GetAt(i)->GetSize() - 1;
    return sides;
}

struct TextFixture {
    CCountingFont font;
    CDrawText text;
    bool ok = false;

    explicit TextFixture(int bold, int lines = 5, std::size_t chars = 500)
    {
        ok = font.CreateFont("DejaVu Sans", kFontTrueType) != FALSE;
        text.m_dScaleX = text.m_dScaleY = 0.5;
        text.RecalcAspect();
        text.SetTextParts(Lines(lines, chars).c_str(), &font, nullptr);
        text.m_nBoldAmount = bold;
        text.Layout(0);  // glyphs into the cache
    }
};

void Run(benchmark::State& state, int bold, int coarse)
{
    TextFixture f(bold);
    if (!f.ok) {
        state.SkipWithError("DejaVu Sans is not installed");
        return;
    }
    f.font.builds = 0;
    for (auto _ : state) benchmark::DoNotOptimize(f.text.Layout(coarse));
    state.counters["sides"] = static_cast<double>(Sides(f.text));
    state.counters["glyph_builds"] = static_cast<double>(f.font.builds);
}

// The 5000-character text at the bold amount of the argument, laid out
// once per iteration as opening a document does.
void BM_Layout5000(benchmark::State& state)
{
    TextFixture f(static_cast<int>(state.range(0)), 50, 5000);
    if (!f.ok) {
        state.SkipWithError("DejaVu Sans is not installed");
        return;
    }
    f.font.builds = 0;
    for (auto _ : state) benchmark::DoNotOptimize(f.text.Layout(0));
    state.counters["sides"] = static_cast<double>(Sides(f.text));
    state.counters["glyph_builds"] = static_cast<double>(f.font.builds);
}

void BM_LayoutPlain(benchmark::State& state) { Run(state, 0, 0); }
void BM_LayoutBold400(benchmark::State& state) { Run(state, 400, 0); }
void BM_LayoutCoarseBold400(benchmark::State& state) { Run(state, 400, kDragCoarse); }

void BM_RelayoutAfterInsert(benchmark::State& state)
{
    TextFixture f(0);
    if (!f.ok) {
        state.SkipWithError("DejaVu Sans is not installed");
        return;
    }
    f.font.builds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<CTextPolylineChar>& chars = f.text.GetChars();
        CTextPolylineChar typed('e');
        typed.m_pFont = &f.font;
        chars.insert(chars.begin() + 250, typed);
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.text.Layout(0));
        state.PauseTiming();
        chars.erase(chars.begin() + 250);
        state.ResumeTiming();
    }
    state.counters["sides"] = static_cast<double>(Sides(f.text));
    state.counters["glyph_builds"] = static_cast<double>(f.font.builds);
}

}  // namespace

BENCHMARK(BM_LayoutPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutBold400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutCoarseBold400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelayoutAfterInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layout5000)->Arg(400)->Arg(2000)->Arg(65535)->Unit(benchmark::kMillisecond)->MinTime(2.0);
