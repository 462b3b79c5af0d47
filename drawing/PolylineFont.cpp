/*
 * Keeps built glyphs in a list ordered by last use and fills it through the virtual BuildChar. The
 * base BuildChar returns FALSE, so GetChar gives null until a derived class overrides it. A glyph
 * that fails to build never enters the list.
 */
#include "drawing/PolylineFont.h"

#include <new>

#include "geometry/BezierPoint.h"
#include "platform/Exception.h"

CPolylineChar::CPolylineChar(int code) : m_nCode(code), m_pOutline(new CBezierPointArray) {}

CPolylineChar::~CPolylineChar() { delete m_pOutline; }

CPolylineFont::CPolylineFont() = default;

// A virtual call in a destructor runs this class's version, so an override of ClearCache is not
// reached from here.
CPolylineFont::~CPolylineFont() { ClearCache(); }

void CPolylineFont::GetFontName(std::string& face, UINT*) const { face.clear(); }

BOOL CPolylineFont::CreateFont(const char*, UINT) { return FALSE; }

CPolylineChar* CPolylineFont::GetChar(int code, BOOL useCache)
{
    if (useCache) {
        for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
            if ((*it)->m_nCode == code) {
                CPolylineChar* glyph = *it;
                // Splicing relinks the node, so the glyph pointer stays valid and nothing is
                // allocated.
                m_cache.splice(m_cache.begin(), m_cache, it);
                return glyph;
            }
        }
    }
    CPolylineChar* glyph = nullptr;
    try {
        glyph = new CPolylineChar(code);
        if (!BuildChar(glyph, TRUE)) {
            delete glyph;
            return nullptr;
        }
        if (useCache) {
            // Tested before the insert: at the default 256 the oldest glyph goes once 257 are
            // held.
            if (static_cast<int>(m_cache.size()) > m_nCacheSize) {
                delete m_cache.back();
                m_cache.pop_back();
            }
            m_cache.push_front(glyph);
        }
    } catch (const CException&) {
        ReportCurrentException();
        // The glyph is null if its construction threw, and not yet in the cache if the insert did.
        delete glyph;
        return nullptr;
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
        delete glyph;
        return nullptr;
    }
    return glyph;
}

CPoint CPolylineFont::GetAdvance(int, int) { return CPoint(0, 0); }

void CPolylineFont::ClearCache()
{
    for (CPolylineChar* glyph : m_cache) delete glyph;
    m_cache.clear();
}

bool CPolylineFont::IsCached(int code) const
{
    for (const CPolylineChar* glyph : m_cache) {
        if (glyph->m_nCode == code) return true;
    }
    return false;
}

const LOGFONT* CPolylineFont::GetLogFont() const { return nullptr; }

BOOL CPolylineFont::BuildChar(CPolylineChar*, BOOL) { return FALSE; }
