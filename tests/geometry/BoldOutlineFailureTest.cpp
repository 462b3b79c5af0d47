/*
 * Replaces the global allocation functions with counting ones, so that a chosen allocation throws,
 * and checks how the geometry code comes through. The outline tests repeat one operation with n =
 * 0, 1, 2 and so on, until a run ends before its n-th allocation is reached. Each failed run has
 * to report 0, and where an output is passed, it and the engine must be empty. The counter is one
 * global for the whole program, the test framework included, so it is armed just before the call
 * under test and disarmed before anything is checked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "geometry/BoldOutline.h"
#include "geometry/GeoPolyPolyline.h"
#include "geometry/Polyline.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

// Allocation failures on demand: while armed, the n-th allocation throws.
namespace {
// A value of n lets n allocations through and makes the next one throw. It then returns to -1, and
// that is how the tests see that the failure took place.
long g_allocationsLeft = -1;  // negative: never fail
}  // namespace

void* operator new(std::size_t size)
{
    // The counter is disarmed before the throw, so the code that handles the failure can allocate
    // again. Armed with 2, it goes to 1 and 0 while two calls succeed, and the third throws.
    if (g_allocationsLeft == 0) {
        g_allocationsLeft = -1;
        throw std::bad_alloc();
    }
    if (g_allocationsLeft > 0) --g_allocationsLeft;
    // malloc may return null for size 0, which would look like a failure, so at least one byte is
    // requested.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// The non-throwing forms must come from the same allocator as the deletes
// below (the standard library's temporary buffers use them).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // Goes through the throwing form, so these allocations are counted too and an armed failure
    // comes out as null.
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }
// Kept out of line so that the compiler does not pair a visible new with a
// bare free and warn about a mismatch.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// Repeats the first point at the end to close the ring, so the list must not be empty. The caller
// owns the result until it is added to a set.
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
        // The output starts with a triangle, so that finding it empty after a failure proves it
        // was cleared.
        out.Add(Closed({{1, 1}, {2, 2}, {3, 1}}));  // replaced by the call
        g_allocationsLeft = n;
        const int result = engine.MakeOutline(distance, &out);
        // Tells a failed run from a complete one. If the call makes 50 allocations, n = 49 fires
        // and leaves -1, while n = 50 ends with 0 left over and closes the loop.
        const bool failed = g_allocationsLeft == -1;
        // Must come before the checks, which may allocate themselves.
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
    // Guards against a loop that ends at once and so tests nothing.
    EXPECT_GT(failures, 10);
}

}  // namespace

TEST(BoldOutlineFailure, OneOutlineLeavesTheEngineEmpty)
{
    CPolyPolyline source;
    // A U shape with a slot 6000 wide. Walls moved 4000 into it from each side pass one another,
    // so the run also goes through crossings and pieces.
    source.Add(Closed({{0, 0}, {30000, 0}, {30000, 20000}, {18000, 20000}, {18000, 5000}, {12000, 5000},
                       {12000, 20000}, {0, 20000}}));
    FailEveryAllocation(source, 4000.0);
}

TEST(BoldOutlineFailure, SeveralOutlinesLeaveTheEngineEmpty)
{
    CPolyPolyline source;
    source.Add(Closed({{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}}));
    // Stands 2000 to the right of the first square. Offsetting each by 1500 makes them overlap,
    // which brings in the work between outlines.
    source.Add(Closed({{12000, 3000}, {22000, 3000}, {22000, 13000}, {12000, 13000}}));
    FailEveryAllocation(source, 1500.0);
}

TEST(BoldOutlineFailure, WritingTheSourceLeavesTheEngineEmpty)
{
    CPolyPolyline source;
    for (int i = 0; i < 12; ++i) source.Add(Closed({{i * 2000, 0}, {i * 2000 + 1000, 0}, {i * 2000 + 1000, 1000}}));
    int failures = 0;
    for (long n = 0; n < 1000; ++n) {
        CBoldOutline engine;
        engine.m_pSource = &source;
        ASSERT_EQ(engine.BuildSides(), 1);
        CPolyPolyline out;
        g_allocationsLeft = n;
        // Distance 0 asks for the source itself, so twelve outlines in must give twelve out.
        const int result = engine.MakeOutline(0.0, &out);
        const bool failed = g_allocationsLeft == -1;
        g_allocationsLeft = -1;
        if (!failed) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(out.GetSize(), 12);
            break;
        }
        ++failures;
        EXPECT_EQ(result, 0);
        EXPECT_EQ(out.GetSize(), 0);
        ExpectEmpty(engine);
    }
    EXPECT_GT(failures, 3);
}

TEST(BoldOutlineFailure, BuildingTheSidesReportsMemoryFailure)
{
    CPolyPolyline source;
    for (int i = 0; i < 4; ++i) source.Add(Closed({{i * 2000, 0}, {i * 2000 + 1000, 0}, {i * 2000 + 1000, 1000}}));
    int failures = 0;
    for (long n = 0; n < 1000; ++n) {
        CBoldOutline engine;
        engine.m_pSource = &source;
        // Armed before the sides are built, unlike the tests above, which let that step run
        // undisturbed.
        g_allocationsLeft = n;
        const int result = engine.BuildSides();
        const bool failed = g_allocationsLeft == -1;
        g_allocationsLeft = -1;
        if (!failed) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(engine.m_source.size(), 4u);
            break;
        }
        ++failures;
        EXPECT_EQ(result, 0);
    }
    EXPECT_GT(failures, 3);
}

TEST(GeoEntityFailure, MemoryFailuresAreReportedAndGiveFalse)
{
    ScriptedPrompter prompter;
    ScopedPrompter scope(prompter);

    // No reset is needed after this call if the failure fires, because firing disarms the counter.
    g_allocationsLeft = 0;
    EXPECT_EQ(CreateGeoEntity(2), nullptr);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, LoadString(AFX_IDS_MEMORY_EXCEPTION));

    CGeoPolyPolyline set;
    g_allocationsLeft = 1;  // the second member cannot be made
    EXPECT_FALSE(set.SetCount(3));
    g_allocationsLeft = -1;
    EXPECT_EQ(prompter.messages.size(), 2u);

    TPArray<CGeoPolyline> owned;
    // A failed Add does not take the pointer over, so the test still has to delete it.
    auto* pl = new CGeoPolyline;
    g_allocationsLeft = 0;
    EXPECT_FALSE(owned.Add(pl));  // still ours
    g_allocationsLeft = -1;
    EXPECT_EQ(owned.GetSize(), 0);
    delete pl;

    CGeoVertices v;
    g_allocationsLeft = 0;
    EXPECT_FALSE(v.Add(1, 2, 3));
    g_allocationsLeft = -1;
    // One message for each of the four failures in this test.
    EXPECT_EQ(prompter.messages.size(), 4u);
}
