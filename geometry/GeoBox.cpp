/*
 * Keeps an entity's axis-aligned bounding box, growing it point by point or by whole boxes,
 * testing points against it with a tolerance, and archiving it. Reset has to come before a fresh
 * calculation, because Include only ever widens the limits it finds.
 */
#include "GeoBox.h"

#include <cmath>
#include <cstring>

#include "platform/Archive.h"

double CVector::Length() const { return std::sqrt(x * x + y * y + z * z); }

void CGeoBox::Reset()
{
    // The limits start inverted, so the first included point replaces both ends of each axis.
    minx = miny = minz = 1.7976931348623157e308;
    maxx = maxy = maxz = -1.7976931348623157e308;
    valid = 0;
}

void CGeoBox::Include(const CVector& p)
{
    if (minx > p.x) minx = p.x;
    if (miny > p.y) miny = p.y;
    if (minz > p.z) minz = p.z;
    // Tested independently of the minimum, not as an alternative to it: after Reset a single point
    // must set both.
    if (maxx < p.x) maxx = p.x;
    if (maxy < p.y) maxy = p.y;
    if (maxz < p.z) maxz = p.z;
    valid = 1;
}

void CGeoBox::Union(const CGeoBox& other)
{
    if (!other.valid) return;
    if (other.Min() == other.Max()) return;
    // Two opposite corners are enough to cover an axis-aligned box.
    Include(other.Min());
    Include(other.Max());
    valid = 1;
}

bool CGeoBox::IsOutside(const CVector& p) const
{
    return IsGreaterTol(minx, p.x) || IsGreaterTol(p.x, maxx) || IsGreaterTol(miny, p.y) || IsGreaterTol(p.y, maxy) ||
           IsGreaterTol(minz, p.z) || IsGreaterTol(p.z, maxz);
}

namespace {
// Three doubles as one block; a short read leaves zeros.
void ReadTriple(CArchive& ar, double& a, double& b, double& c)
{
    unsigned char block[24] = {};
    ar.Read(block, sizeof block);
    std::memcpy(&a, block, 8);
    std::memcpy(&b, block + 8, 8);
    std::memcpy(&c, block + 16, 8);
}
void WriteTriple(CArchive& ar, double a, double b, double c)
{
    unsigned char block[24];
    std::memcpy(block, &a, 8);
    std::memcpy(block + 8, &b, 8);
    std::memcpy(block + 16, &c, 8);
    ar.Write(block, sizeof block);
}
}  // namespace

void CGeoBox::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteTriple(ar, minx, miny, minz);
        WriteTriple(ar, maxx, maxy, maxz);
        ar << static_cast<std::int32_t>(valid);
    } else {
        ReadTriple(ar, minx, miny, minz);
        ReadTriple(ar, maxx, maxy, maxz);
        std::int32_t v = 0;
        ar >> v;
        valid = v;
    }
}
