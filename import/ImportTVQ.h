// The reader of the sister product's design files (.tvq).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

class CArchive;
class CDrawDocument;
class CDrawObject;
class CDrawObjectList;

// Reads the rectangles, polygons and texts of a document of the maker's
// small-cutter design program: an object archive behind a 256-byte header.
// The records are the other program's own layouts; the reader takes what it
// needs of them and rebuilds the objects as this program's drawing objects.
// Fonts are asked of the importing document, which offers a missing face
// for replacement.
class CImportTVQ {
public:
    // The header's signature, compared with its zero.
    static constexpr char kSignature[] = "Dr.TEVLO ";
    static constexpr DWORD kMaxVersion = 400;
    static constexpr std::size_t kHeaderSize = 256;
    // Class kinds of the load table.
    enum : int { kUnknown = 0, kRect = 1, kPolygon = 2, kText = 3, kObjectEntry = -1 };

    explicit CImportTVQ(CDrawDocument* document);
    virtual ~CImportTVQ();
    CImportTVQ(const CImportTVQ&) = delete;
    CImportTVQ& operator=(const CImportTVQ&) = delete;

    // TRUE when the file has the header of a design file; any error refuses.
    virtual BOOL IsFormat(const std::string& path);
    // Reads every object of the file; TRUE when all announced objects were
    // read (also none). On FALSE nothing read is kept.
    virtual BOOL Import(const std::string& path);
    // The objects read, handed over; null (and kept) when there are none.
    virtual CDrawObjectList* TakeObjects();

    // TRUE after an Import the user stopped from the font question: the
    // caller ends quietly instead of trying other readers.
    BOOL WasStopped() const { return m_bStopped; }

    // Reads and checks the header; FALSE for a refused one, endOfFile when
    // short.
    static BOOL ReadHeader(CArchive& ar);
    // Reads the object section into the list (created when null). FALSE for
    // a refused class, schema or name; archive errors are thrown.
    BOOL ReadObjects(CArchive& ar);

private:
    CDrawObject* ReadRect(CArchive& ar);
    CDrawObject* ReadPolygon(CArchive& ar);
    CDrawObject* ReadText(CArchive& ar);
    void DeleteObjects();

    CDrawDocument* m_pDocument;
    CDrawObjectList* m_pObjects = nullptr;
    std::uint32_t m_nSchema = 0;
    BOOL m_bStopped = FALSE;
};
