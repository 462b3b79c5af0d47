/*
 * Turns a page's records into a cut order by reducing each start point to whole millimetres and
 * handing the nodes to the genetic tour optimiser. The plain order runs one tour over all records;
 * the colour order runs one per colour entry and a last one over the perforated records, then maps
 * tour positions back to record indices. Both first ask KeepOrderForPreview, which on a preview
 * fills in record order and bypasses the optimiser. The colour order derives swap flag and y
 * offset from the view, while the plain order takes them from its caller.
 */
#include "CutOrder.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/DeviceCapabilities.h"
#include "platform/DeviceContext.h"
#include "platform/MathUtil.h"

namespace {

// truncate(v x 0.001) in double precision.
int ToMillimetres(std::int64_t v) { return static_cast<int>(static_cast<double>(v) * 0.001); }

std::vector<int> SolveRecords(const CObjectPointPageArray& records, int yOffset, bool swap)
{
    return SolveTourGenetic(BuildTourNodes(records, yOffset, swap));
}

}  // namespace

std::vector<tagTourNode> BuildTourNodes(const CObjectPointPageArray& records, int yOffset, bool swap)
{
    const int n = records.GetSize();
    std::vector<tagTourNode> nodes(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const tagObjectPointPage& r = records[i];
        tagTourNode& node = nodes[static_cast<std::size_t>(i)];
        int x = ToMillimetres(r.xStart);
        // The sum is formed in 64 bits because yStart plus the offset can leave the 32-bit range.
        // With yStart 100000 and offset -297000 it is -197000, so y becomes -197.
        int y = ToMillimetres(static_cast<std::int64_t>(r.yStart) + yOffset);
        if (swap) std::swap(x, y);
        node.x = x;
        node.y = y;
        // The weighted distance from the origin.
        node.key = TourDistanceOf(static_cast<std::uint64_t>(std::llabs(x)), static_cast<std::uint64_t>(std::llabs(y)));
        // The index equals the node's position, so a tour over these nodes reads directly as
        // positions in the records passed in.
        node.index = i;
    }
    // The distances between the nodes are worked out when the optimiser asks
    // for them (TourDistance).
    return nodes;
}

bool KeepOrderForPreview(const DeviceContext* dc, const CObjectPointPageArray& records, CArray<int>& order)
{
    if (!dc || !dc->IsPreview()) return false;
    const int n = records.GetSize();
    order.SetSize(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    return true;
}

void OptimizeCutOrder(const DeviceContext* dc, CArray<int>& order, const CObjectPointPageArray& records, bool swap,
                      int yOffset)
{
    if (KeepOrderForPreview(dc, records, order)) return;
    order.Vector() = SolveRecords(records, yOffset, swap);
}

bool CutOrderSwap(const ICutOrderView& view) { return (view.GetCutDeviceFlags() & DEVCAP_ROTATED) != 0; }

int CutOrderYOffset(const ICutOrderView& view)
{
    if ((view.GetCutDeviceFlags() & DEVCAP_ORIGIN_LOWER) == 0) return 0;
    // Negated in 64 bits, since the negative of the lowest int does not fit an int.
    return ClampToInt32(-static_cast<std::int64_t>(view.GetCutPageHeight()));
}

CArray<int> OrderByColorList(const ICutOrderView& view, const CObjectPointPageArray& records)
{
    const bool swap = CutOrderSwap(view);
    const int yOffset = CutOrderYOffset(view);
    const int n = records.GetSize();

    std::vector<int> a;  // record indices of the colour groups
    std::vector<int> r;  // positions into a, in cut order

    // The perforated records, in record order, are collected once before the
    // colour entries are walked: an empty colour selection must still cut
    // the perforated objects, which a walk per colour entry would miss.
    std::vector<int> perforated;
    CObjectPointPageArray perforatedRecords;
    std::vector<char> isPerforated(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const ICutOrderObject* obj = records[i].pObject;
        if (obj && obj->IsPerforatedCut()) {
            isPerforated[static_cast<std::size_t>(i)] = 1;
            perforated.push_back(i);
            perforatedRecords.Add(records[i]);
        }
    }

    const int colours = view.GetCutColorCount();
    for (int c = 0; c < colours; ++c) {
        const COLORREF colour = view.GetCutColor(c);
        const bool perf = view.GetCutColorPerforated(c);
        CObjectPointPageArray group;
        const int base = static_cast<int>(a.size());
        for (int i = 0; i < n; ++i) {
            if (isPerforated[static_cast<std::size_t>(i)]) continue;
            const ICutOrderObject* obj = records[i].pObject;
            if (!obj) continue;
            // Records found perforated above were already skipped, so an entry with its perforated
            // flag set gathers nothing here; those objects come with the last tour.
            if (obj->GetCutLineColor() == colour && obj->IsPerforatedCut() == perf) {
                a.push_back(i);
                group.Add(records[i]);
            }
        }
        // The tour counts from 0 within its group, while r counts through the whole of a. With
        // base 3, a tour 2, 0, 1 is stored as 5, 3, 4.
        for (int k : SolveRecords(group, yOffset, swap)) r.push_back(base + k);
    }

    // The size of r stands for the size of a here, so each tour must return exactly one position
    // per record of its group.
    const int base = static_cast<int>(r.size());
    for (int k : SolveRecords(perforatedRecords, yOffset, swap)) r.push_back(base + k);
    a.insert(a.end(), perforated.begin(), perforated.end());

    CArray<int> result;
    result.SetSize(static_cast<int>(r.size()));
    for (std::size_t i = 0; i < r.size(); ++i) result[static_cast<int>(i)] = a[static_cast<std::size_t>(r[i])];
    return result;
}

void OptimizeCutOrderByColor(const DeviceContext* dc, CArray<int>& order, const ICutOrderView& view,
                             const CObjectPointPageArray& records)
{
    if (KeepOrderForPreview(dc, records, order)) return;
    order = OrderByColorList(view, records);
}
