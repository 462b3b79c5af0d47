// The FreeType side of the font calls, shared by the font catalog and the realised fonts (inside platform/ only).
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

// The font calls run on the GUI thread; the lock only keeps the shared
// FreeType library and face cache sound should another thread ask.
std::recursive_mutex& FontLock();

// An opened face of a font file, shared by everyone who realises it. Null
// when the file cannot be opened as a font.
std::shared_ptr<FT_FaceRec_> OpenFontFace(const std::string& file, int index);

// Forgets the cached faces; each closes once nobody holds it any more.
void ClearFontFaces();

// A table of the face's file, or an empty string when it has none. Font
// files are outside input: a table is read only as far as its stated length.
std::string LoadFontTable(FT_Face face, FT_ULong tag);

// The 'name' record of an id in the best language: the code page's own
// language first, then U.S. English, then any Unicode record. UTF-16.
std::u16string FontNameRecord(FT_Face face, unsigned nameId, int codePage);
