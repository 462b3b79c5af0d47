// The document's fonts: shared outline fonts by face and flags, the question
// about missing faces, and the default font.
#include <algorithm>
#include <list>
#include <new>
#include <string>
#include <vector>

#include "app/document/ReplaceFontDlg.h"
#include "app/document/VantreliaDoc.h"
#include "app/settings/AppSettings.h"
#include "drawing/BoldTTFont.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/FontCatalog.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

namespace {

constexpr UINT IDS_DEFAULT_FONT = 166;

void RegisterFontStrings()
{
    static const bool registered = [] {
        static const StringResource table[] = {
            {IDS_DEFAULT_FONT, "Arial"},
        };
        RegisterStringTable(table);
        return true;
    }();
    (void)registered;
}

}  // namespace

CBoldTTFont* CVantreliaDoc::GetFont(const std::string& face, UINT flags)
{
    std::vector<std::string> tried;
    return FindFont(face, flags, tried);
}

CBoldTTFont* CVantreliaDoc::FindFont(const std::string& face, UINT flags, std::vector<std::string>& tried)
{
    // Asked with an extra width beyond the limit, the font carries the
    // limit: compared so, every such request shares one font.
    const UINT created = CBoldTTFont::CreatedFlags(flags);
    std::list<CPolylineFont*>& fonts = m_pFontOwner != nullptr ? m_pFontOwner->m_fontList : m_fontList;
    for (CPolylineFont* font : fonts) {
        std::string name;
        UINT fontFlags = 0;
        font->GetFontName(name, &fontFlags);
        if (name == face && fontFlags == created) return static_cast<CBoldTTFont*>(font);
    }

    // A replacement that leads back to a face this lookup tried is missing
    // too; asking again would go round for ever.
    if (std::find(tried.begin(), tried.end(), face) != tried.end()) return nullptr;
    tried.push_back(face);

    auto* font = new CBoldTTFont;
    BOOL ok = FALSE;
    try {
        ok = font->CreateFont(face.c_str(), flags);
    } catch (const CException&) {
        ReportCurrentException();
        ok = FALSE;
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
        ok = FALSE;
    }
    if (ok) {
        fonts.push_front(font);
        return font;
    }
    delete font;

    // The face is missing.
    std::string replacement;
    if (m_fontReplace.m_bApplyAll != 0) {
        replacement = m_fontReplace.m_strLastReplace;
    } else if (!m_fontReplace.Lookup(face, replacement)) {
        std::string proposal = m_fontReplace.m_strLastReplace;
        if (proposal.empty()) {
            if (GetDefaultFace().empty()) {
                RegisterFontStrings();
                SetDefaultFace(LoadString(IDS_DEFAULT_FONT));
            }
            proposal = GetDefaultFace();
        }
        CReplaceFontDlg dlg;
        dlg.SetFontNames(face, proposal);
        // "Stop Import" ends whatever asked: reading a file, or an import.
        if (dlg.DoModal() == IDCANCEL) ThrowArchiveException(CArchiveException::none);
        replacement = dlg.m_nMethod == CReplaceFontDlg::kReplace ? dlg.m_strReplaceFont : std::string();
        if (dlg.m_bApplyAll != 0) {
            m_fontReplace.SetApplyAll(replacement);
        } else {
            m_fontReplace.Add(face, replacement);
        }
    }
    if (replacement.empty()) return nullptr;
    return FindFont(replacement, flags, tried);
}

CBoldTTFont* CVantreliaDoc::GetDefaultFont()
{
    RegisterFontStrings();
    if (GetDefaultFace().empty()) SetDefaultFace(LoadString(IDS_DEFAULT_FONT));
    const std::string face = GetDefaultFace();
    // The default face is listed in the font lists even where only a
    // metric-compatible alias stands for it.
    CFontCatalog::Get().AddAliasName(face);
    CBoldTTFont* font = GetFont(face, kFontTrueType);
    if (font != nullptr) {
        // A replacement chosen for a missing default face becomes the default.
        std::string name;
        font->GetFontName(name, nullptr);
        SetDefaultFace(name);
    }
    return font;
}

void CVantreliaDoc::LoadDefaultFont()
{
    try {
        GetDefaultFont();
    } catch (const CArchiveException&) {
        // "Stop Import" at the question: the document goes on without a
        // default font.
    }
}

std::string CVantreliaDoc::GetDefaultFace() const
{
    return Utf8ToAnsi(m_pSettings != nullptr ? m_pSettings->m_strFontName : m_strDefaultFace);
}

void CVantreliaDoc::SetDefaultFace(const std::string& face)
{
    // The preferences keep at most 40 bytes with the terminating zero.
    if (m_pSettings != nullptr) {
        m_pSettings->SetFontName(AnsiToUtf8(face));
        return;
    }
    CAppSettings limit;
    limit.SetFontName(AnsiToUtf8(face));
    m_strDefaultFace = limit.m_strFontName;
}
