// The installed TrueType families, found through fontconfig and listed as logical fonts.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FontTypes.h"
#include "Types.h"

// One face file of a family.
struct tagFontFace {
    std::string file;
    int index = 0;
    int weight = FW_NORMAL;  // OS/2 weight class
    bool italic = false;
    std::string styleName;   // the face's style name (name id 2), UTF-8
};

// A family as the font calls know it: the name it is listed under and the
// faces it is realised from.
struct tagFontFamily {
    LOGFONT logFont{};               // lfFaceName is the listed name
    std::vector<tagFontFace> faces;  // lightest first, upright before italic
    bool symbol = false;             // the faces map characters through a symbol cmap
    bool cjk = false;                // fontconfig says it covers ja, zh or ko
};

// The catalog of installed TrueType families. Families are the Windows
// family names (name id 1) of fonts with TrueType outlines, in the ANSI code
// page; a family that covers Japanese, Chinese or Korean is listed a second
// time as "@" + family, the vertical face. A name that is no installed
// family may still resolve through fontconfig's metric-compatible aliases
// (Arial -> Liberation Sans), never through its generic fallbacks; Arial,
// Times New Roman, Courier New and names added with AddAliasName are listed
// under their own name when they resolve so.
class CFontCatalog {
public:
    static CFontCatalog& Get();

    // Every listed family, in the catalog's order (by name).
    std::vector<std::shared_ptr<const tagFontFamily>> GetFamilies();
    // The family a face name is realised from: a listed name, else a
    // metric-compatible alias of it; null when the face is missing.
    std::shared_ptr<const tagFontFamily> FindFamily(const std::string& face);
    // Lists a name that resolves through an alias under its own name too.
    void AddAliasName(const std::string& face);
    // Adds a font file for this process only; the number of faces added.
    int AddFontFile(const std::string& path);
    // Forgets everything read and the files added (tests).
    void Reset();

    CFontCatalog(const CFontCatalog&) = delete;
    CFontCatalog& operator=(const CFontCatalog&) = delete;

private:
    CFontCatalog();
    ~CFontCatalog();
    struct Data;
    void EnsureLoaded();
    std::shared_ptr<const tagFontFamily> ResolveAlias(const std::string& face);

    std::unique_ptr<Data> m_data;
    std::vector<std::string> m_aliasNames;
    std::vector<std::string> m_addedFiles;
};

// The calls in the shape the program's font code is written against.
// EnumFontFamilies calls proc for every listed family with its logical font
// and TRUETYPE_FONTTYPE until proc answers 0; it returns proc's last answer.
using FONTENUMPROC = std::function<int(const LOGFONT& logFont, DWORD fontType)>;
int EnumFontFamilies(const FONTENUMPROC& proc);
// Adds a font file for this process (AddFontResourceEx with FR_PRIVATE).
int AddFontResource(const std::string& path);
