/*
 * Stores or reads the cutting conditions as nine 32-bit numbers and two flag bytes: 9 * 4 + 2 =
 * 38.
 */
#include "CutSettings.h"

#include "platform/Archive.h"
#include "platform/Types.h"

void CCutSettings::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << nForce << nSpeed << nOffset << nPerfCutLength << nPerfHalfCutLength << nPerfHalfCutForce
           << nOverlapCount << nQuality;
        ar << static_cast<BYTE>(bUseMachineCut ? 1 : 0) << static_cast<BYTE>(bUseMachinePerf ? 1 : 0);
        ar << nPerfCutForce;
        return;
    }
    // Must follow the storing order exactly, with nPerfCutForce last, after the flags.
    ar >> nForce >> nSpeed >> nOffset >> nPerfCutLength >> nPerfHalfCutLength >> nPerfHalfCutForce >> nOverlapCount >>
        nQuality;
    BYTE flag = 0;
    ar >> flag;
    bUseMachineCut = flag != 0;
    ar >> flag;
    bUseMachinePerf = flag != 0;
    ar >> nPerfCutForce;
}
