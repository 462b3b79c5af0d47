#include "BoldCrossPt.h"

IMPLEMENT_DYNAMIC(CBoldCrossPt, CObject)

double CBoldCrossPt::SignedAngle(int i, int k) const
{
    const tagBoldPoint& pi = props[i].farPoint;
    const tagBoldPoint& pk = props[k].farPoint;
    const double angle = AngleBetween(Minus(pi, pt.x, pt.y), Minus(pk, pt.x, pt.y));
    const double side = (pt.y - pk.y) * (pi.x - pk.x) - (pi.y - pk.y) * (pt.x - pk.x);
    return side < 0.0 ? -angle : angle;
}

void CBoldCrossPt::MarkUsed(const CBoldPolyline* piece)
{
    for (CBoldLeProperty& p : props) {
        if (p.piece == piece && !p.used) {
            p.used = 1;
            return;
        }
    }
}

void CBoldCrossPt::AddProperty(CBoldPolyline* piece, const tagBoldPoint& farPoint, int kind)
{
    CBoldLeProperty p;
    p.piece = piece;
    p.farPoint = farPoint;
    p.kind = kind;
    props.Add(p);
}

void CBoldXpList::DeleteAll()
{
    for (CBoldCrossPt* c : *this) delete c;
    clear();
}
