// Text layout: a 500-character text of five lines in DejaVu Sans, plain,
// bold 400 (the offset engine thickens every glyph), coarse (a handle drag),
// and laid out again after one character is typed. Counters: polyline sides
// of the result and glyphs built during the timed layouts.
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

std::string FiveLines()
{
    const std::string words = "The quick brown fox jumps over the lazy dog, 0123456789 times! ";
    std::string text;
    for (int line = 0; line < 5; ++line) {
        std::string l;
        while (l.size() < 99) l += words;
        l.resize(99);
        text += l;
        if (line < 4) text += '\r';
    }
    while (text.size() < 500) text += 'x';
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

    explicit TextFixture(int bold)
    {
        ok = font.CreateFont("DejaVu Sans", kFontTrueType) != FALSE;
        text.m_dScaleX = text.m_dScaleY = 0.5;
        text.RecalcAspect();
        text.SetTextParts(FiveLines().c_str(), &font, nullptr);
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
