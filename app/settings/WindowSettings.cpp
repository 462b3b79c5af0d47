/*
 * Keeps the window's show command, normal rectangle and symbol bar sizes in the "Window" section.
 * The rectangle is stored as position and size, so Load adds the two and Save subtracts them
 * again.
 */
#include "WindowSettings.h"

#include <cstdint>

#include "app/settings/ProfileSection.h"
#include "platform/MathUtil.h"
#include "platform/SettingsStore.h"

BOOL CWindowSettings::Load()
{
    CProfileSection section("Window");
    m_nShowCmd = section.GetInt("ShowCmd", m_nShowCmd);
    // Without stored values the rectangle becomes empty at 0,0; the previous one is not kept.
    CPoint size = section.GetPoint("Size", 0, 0);
    CPoint pos = section.GetPoint("Position", 0, 0);
    // A damaged file could hold a size that overflows the far edge; keep it in range.
    m_rcNormal.SetRect(pos.x, pos.y, ClampToInt32(std::int64_t{pos.x} + size.x),
                       ClampToInt32(std::int64_t{pos.y} + size.y));
    m_nSymbolBarDockWidth = section.GetInt("SymbolBarDockWidth", m_nSymbolBarDockWidth);
    CPoint fl = section.GetPoint("SymbolBarFloatSize", m_sizeSymbolBarFloat.cx, m_sizeSymbolBarFloat.cy);
    m_sizeSymbolBarFloat = CSize(fl.x, fl.y);
    return TRUE;
}

BOOL CWindowSettings::Save()
{
    CSettingsStore::Batch batch(GetProfileStore());
    CProfileSection section("Window");
    section.WriteInt("ShowCmd", m_nShowCmd);
    section.WritePoint("Position", m_rcNormal.left, m_rcNormal.top);
    // Subtracted in 64 bits because edges far apart, such as -2000000000 and 2000000000, differ by
    // more than an int holds.
    section.WritePoint("Size", ClampToInt32(std::int64_t{m_rcNormal.right} - m_rcNormal.left),
                       ClampToInt32(std::int64_t{m_rcNormal.bottom} - m_rcNormal.top));
    section.WriteInt("SymbolBarDockWidth", m_nSymbolBarDockWidth);
    section.WritePoint("SymbolBarFloatSize", m_sizeSymbolBarFloat.cx, m_sizeSymbolBarFloat.cy);
    return TRUE;
}
