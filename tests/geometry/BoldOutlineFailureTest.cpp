#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "geometry/BoldOutline.h"
#include "geometry/Polyline.h"

// Allocation failures on demand: while armed, the n-th allocation throws.
namespace {
long g_allocationsLeft = -1;  // negative: never fail
}  // namespace

void* operator new(std::size_t size)
{
    if (g_allocationsLeft == 0) {
        g_allocationsLeft = -1;
        throw std::bad_alloc();
    }
    if (g_allocationsLeft > 0) --g_allocationsLeft;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

CPolyline* Closed(std::initializer_list<CPoint> pts)
{
    auto* pl = new CPolyline;
    for (const CPoint& p : pts) pl->Add(p);
    pl->Add(*pts.begin());
    return pl;
}

void ExpectEmpty(const CBoldOutline& e)
{
    EXPECT_TRUE(e.m_source.empty());
    EXPECT_TRUE(e.m_working.empty());
    EXPECT_TRUE(e.m_pieces.empty());
    EXPECT_TRUE(e.m_outlines.empty());
    EXPECT_TRUE(e.m_kept.empty());
    EXPECT_TRUE(e.m_crossings.empty());
    EXPECT_EQ(e.m_pCurWorking, nullptr);
    EXPECT_EQ(e.m_pCurPiece, nullptr);
    EXPECT_EQ(e.m_pCurOutline, nullptr);
}

// Fails the n-th allocation of MakeOutline for every n until a call gets
// through; each failed call must leave the engine and the output empty.
void FailEveryAllocation(CPolyPolyline& source, double distance)
{
    int failures = 0;
    for (long n = 0; n < 100000; ++n) {
        CBoldOutline engine;
        engine.m_pSource = &source;
        ASSERT_EQ(engine.BuildSides(), 1);
        CPolyPolyline out;
        out.Add(Closed({{1, 1}, {2, 2}, {3, 1}}));  // replaced by the call
        g_allocationsLeft = n;
        const int result = engine.MakeOutline(distance, &out);
        const bool failed = g_allocationsLeft == -1;
        g_allocationsLeft = -1;
        if (!failed) {
            EXPECT_EQ(result, 1);
            EXPECT_GT(out.GetSize(), 0);
            break;
        }
        ++failures;
        EXPECT_EQ(result, 0) << "allocation " << n;
        EXPECT_EQ(out.GetSize(), 0);
        ExpectEmpty(engine);
    }
    EXPECT_GT(failures, 10);
}

}  // namespace

TEST(BoldOutlineFailure, OneOutlineLeavesTheEngineEmpty)
{
    CPolyPolyline source;
    source.Add(Closed({{0, 0}, {30000, 0}, {30000, 20000}, {18000, 20000}, {18000, 5000}, {12000, 5000},
                       {12000, 20000}, {0, 20000}}));
    FailEveryAllocation(source, 4000.0);
}

TEST(BoldOutlineFailure, SeveralOutlinesLeaveTheEngineEmpty)
{
    CPolyPolyline source;
    source.Add(Closed({{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}}));
    source.Add(Closed({{12000, 3000}, {22000, 3000}, {22000, 13000}, {12000, 13000}}));
    FailEveryAllocation(source, 1500.0);
}
