// The native document file: header, page array, print-and-cut record,
// tiling and cutting conditions, the fix-ups after reading, saving through a
// temporary file, reading a file into a document of its own, and reading
// the objects of a symbol file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/document/DocumentView.h"
#include "app/document/ReplaceFile.h"
#include "app/document/VantreliaDoc.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawPage.h"
#include "platform/AddressMap.h"
#include "platform/Archive.h"
#include "platform/DeviceCapabilities.h"
#include "platform/DocVersion.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

namespace {

constexpr char kSignature[] = "Corvane Corporation Vantrelia Document";
constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kSignatureField = 64;
constexpr std::size_t kVersionOffset = 64;
constexpr int kOldestDocVersion = 100;
// Files up to this version carry neither tiling nor cutting conditions.
constexpr int kLastVersionWithoutCutRecords = 130;
// The smallest page record: a class reference tag.
constexpr std::uint64_t kMinPageRecord = 2;

constexpr UINT IDS_MOVE_TO_DEVICE_SIDE = 184;

void RegisterDocumentFileStrings()
{
    static const bool registered = [] {
        static const StringResource table[] = {
            {IDS_MOVE_TO_DEVICE_SIDE,
             "The cutting-start location differs from that on the output machine now specified.\n"
             "Move all objects to the upper (or lower) side of the material to match the output machine?"},
        };
        RegisterStringTable(table);
        return true;
    }();
    (void)registered;
}

std::vector<CDrawObject*> ListMembers(const CDrawObjectList& list)
{
    std::vector<CDrawObject*> objects;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) objects.push_back(list.GetNextObject(pos));
    return objects;
}

// A file failure met while reading or writing, told with the name of the
// file the user chose.
void ReportFileException(const CFileException& e, const std::string& path)
{
    CFileException named(e);
    named.m_strFileName = path;
    named.ReportError(MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

int CVantreliaDoc::SerializeHeader(CArchive& ar)
{
    BYTE header[kHeaderSize] = {};
    if (ar.IsStoring()) {
        std::memcpy(header, kSignature, sizeof kSignature);
        const std::int32_t version = kCurrentDocVersion;
        std::memcpy(header + kVersionOffset, &version, sizeof version);
        ar.Write(header, sizeof header);
        return kCurrentDocVersion;
    }
    ar.ReadExact(header, sizeof header);
    static_assert(sizeof kSignature <= kSignatureField);
    // The signature is text: whatever follows its terminating zero is not looked at.
    if (std::memcmp(header, kSignature, sizeof kSignature) != 0) {
        ThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    }
    std::int32_t version = 0;
    std::memcpy(&version, header + kVersionOffset, sizeof version);
    if (version > kCurrentDocVersion || version < kOldestDocVersion) {
        ThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    }
    g_nDocVersion = version;
    return version;
}

void CVantreliaDoc::Serialize(CArchive& ar)
{
    RegisterDocumentFileStrings();
    if (ar.IsStoring()) {
        CDocumentView* view = GetView();
        const std::int32_t originLower = view != nullptr && view->IsOriginLower() ? 1 : 0;
        SerializeHeader(ar);
        ar << originLower;
        // A failure here reaches the save, which tells the user.
        ar.WriteCount(static_cast<DWORD>(m_pages.GetSize()));
        for (int i = 0; i < static_cast<int>(m_pages.GetSize()); ++i) ar.WriteObject(m_pages[i]);
        m_printCutInfo.Serialize(ar);
        m_divCut.Serialize(ar);
        m_cutSettings.Serialize(ar);
        return;
    }

    // A second attempt runs with the flag already set by the first.
    const bool secondAttempt = m_bLoadRetry != 0;
    // When a read goes wrong in a way the other layout of version 100 may
    // explain, the first attempt fails silently so that the open tries
    // again; a second failure is a file this program cannot read.
    auto failLayout = [&]() {
        m_bLoadRetry = 1;
        if (secondAttempt) ThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        ThrowUserException();
    };

    try {
        SerializeHeader(ar);
        std::int32_t storedOriginLower = 0;
        ar >> storedOriginLower;

        try {
            ReadPages(ar);
        } catch (const CMemoryException&) {
            throw;
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const CArchiveException& e) {
            // "Stop Import" at the font question: the open is retried once
            // and asks again; stopped a second time it ends without a message.
            if (e.m_cause == CArchiveException::none && secondAttempt) ThrowUserException();
            failLayout();
        } catch (...) {
            failLayout();
        }

        // Reported as it is; a retry would only repeat the message.
        m_printCutInfo.Serialize(ar);

        if (g_nDocVersion > kLastVersionWithoutCutRecords) {
            // Symbol files end before these records: what is missing keeps
            // the values the document holds.
            try {
                m_divCut.Serialize(ar);
            } catch (const CArchiveException&) {
            }
            try {
                m_cutSettings.Serialize(ar);
            } catch (const CArchiveException&) {
            }
        } else {
            m_divCut.m_ptTiles = CPoint(1, 1);
            m_divCut.m_ptOverlap = CPoint(5000, 5000);
        }

        // Data the records did not take up means a version-100 file of the
        // other layout. Checked before the fix-ups, so that a file about to
        // be read again asks no question.
        if (g_nDocVersion == kOldestDocVersion && ar.GetRemaining() != 0) failLayout();

        FinishLoading(storedOriginLower != 0 ? TRUE : FALSE);
    } catch (...) {
        // Objects put aside by the records are ours until the fix-ups take them.
        FreePendingObjects();
        throw;
    }
}

void CVantreliaDoc::ReadPages(CArchive& ar)
{
    const DWORD count = ar.ReadCount();
    ar.CheckCount(count, kMinPageRecord);
    CAddressSet seen;
    for (DWORD i = 0; i < count; ++i) {
        auto* page = static_cast<CDrawPage*>(ar.ReadObject(RUNTIME_CLASS(CDrawPage)));
        if (page == nullptr) {
            // A missing page reads as an empty one, so that no page is null.
            m_pages.Add(new CDrawPage(m_sizeMedia.cx, m_sizeMedia.cy));
            continue;
        }
        // A page or an object named twice would be owned and deleted twice.
        if (!seen.Insert(page)) ThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        bool shared = false;
        bool hasNull = false;
        for (POSITION pos = page->m_objects.GetHeadPosition(); pos != nullptr;) {
            const POSITION at = pos;
            CDrawObject* object = page->m_objects.GetNextObject(pos);
            if (object == nullptr) {
                hasNull = true;
                page->m_objects.RemoveAt(at);
            } else if (!seen.Insert(object)) {
                // It belongs to the page that named it first.
                shared = true;
                page->m_objects.RemoveAt(at);
            }
        }
        m_pages.Add(page);
        if (shared) ThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        // A page that lost objects was read in the wrong layout.
        if (hasNull) ThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    }
}

void CVantreliaDoc::FinishLoading(BOOL storedOriginLower)
{
    m_nCurPage = 0;
    if (m_pages.GetSize() == 0) m_pages.Add(nullptr);
    if (m_pages[0] == nullptr) m_pages[0] = new CDrawPage(m_sizeMedia.cx, m_sizeMedia.cy);
    m_pCurPage = m_pages[0];
    m_pCurPage->m_size = m_sizeMedia;

    FreePendingObjects();
    ReloadPictures();
    m_pCurPage->RebuildGroupFrames();

    CDocumentView* view = GetView();
    // Print-and-cut stays on only where the current device has crop marks.
    if (m_printCutInfo.m_bPrintAndCut != 0 && view != nullptr) {
        m_printCutInfo.m_bPrintAndCut = static_cast<int>(view->GetDeviceFlags() & DEVCAP_CROP_MARKS);
    }

    const BOOL currentLower = view != nullptr && view->IsOriginLower() ? TRUE : FALSE;
    if (storedOriginLower != currentLower && !m_pCurPage->m_objects.IsEmpty()) {
        ShiftObjects(&m_pCurPage->m_objects, currentLower);
        if (m_printCutInfo.m_bPrintAndCut == 0 &&
            AfxMessageBox(IDS_MOVE_TO_DEVICE_SIDE, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            MoveObjectsToOrigin(&m_pCurPage->m_objects, currentLower, TRUE, FALSE);
        }
    }
}

BOOL CVantreliaDoc::OnSaveDocument(const std::string& path)
{
    const std::string target = ResolveSaveTarget(path);
    int fd = -1;
    const std::string temporary = CreateTemporaryBeside(target, fd);
    if (fd < 0) {
        ReportFileError(errno, path);
        return FALSE;
    }
    ::close(fd);

    CStdFile file;
    int err = 0;
    if (!file.Open(temporary, CFile::modeCreate | CFile::modeWrite, &err)) {
        ::unlink(temporary.c_str());
        ReportFileError(err, path);
        return FALSE;
    }
    try {
        CArchive ar(&file, CArchive::store);
        ar.m_strFileName = path;
        CArchiveDocumentScope scope(ar, this);
        Serialize(ar);
        ar.Close();
        file.Flush();
        file.Close();
    } catch (...) {
        // The user hears of the file they chose, never of the temporary one;
        // a save that ended silently still failed and says so.
        try {
            throw;
        } catch (const CUserException&) {
            AfxMessageBox(FormatMessageText(LoadString(AFX_IDP_FAILED_TO_SAVE_DOC), {path}),
                          MB_OK | MB_ICONEXCLAMATION);
        } catch (const CFileException& e) {
            ReportFileException(e, path);
        } catch (...) {
            ReportCurrentException();
        }
        try {
            file.Close();
        } catch (...) {
        }
        ::unlink(temporary.c_str());
        return FALSE;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        err = errno;
        ::unlink(temporary.c_str());
        ReportFileError(err, path);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CVantreliaDoc::WriteSymbolFile(const std::string& path, CDrawObjectList* objects)
{
    // The pane offers a free name; a file that appeared there meanwhile is
    // somebody else's and is neither overwritten nor removed.
    if (::access(path.c_str(), F_OK) == 0) {
        ReportFileError(EEXIST, path);
        return FALSE;
    }
    CStdFile file;
    int err = 0;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite, &err)) {
        ReportFileError(err, path);
        return FALSE;
    }
    // The page only lends the objects to the writer; each goes to its head
    // in selection order, once.
    CDrawPage page(m_sizeMedia.cx, m_sizeMedia.cy);
    for (CDrawObject* object : ListMembers(*objects)) {
        if (object != nullptr && !page.m_objects.Contains(object)) page.m_objects.AddHead(object);
    }
    try {
        CArchive ar(&file, CArchive::store);
        ar.m_strFileName = path;
        CArchiveDocumentScope scope(ar, this);
        SerializeHeader(ar);
        CDocumentView* view = GetView();
        const std::int32_t originLower = view != nullptr && view->IsOriginLower() ? 1 : 0;
        ar << originLower;
        ar.WriteCount(1);
        ar.WriteObject(&page);
        CPrintCutInfo defaults;
        defaults.Serialize(ar);
        ar.Close();
        file.Flush();
        file.Close();
    } catch (...) {
        page.m_objects.RemoveAll();
        try {
            throw;
        } catch (const CFileException& e) {
            ReportFileException(e, path);
        } catch (const CUserException&) {
        } catch (...) {
            ReportCurrentException();
        }
        try {
            file.Close();
        } catch (...) {
        }
        // A partial symbol would show up in the library as a broken file.
        ::unlink(path.c_str());
        return FALSE;
    }
    page.m_objects.RemoveAll();
    return TRUE;
}

BOOL CVantreliaDoc::ReadDocumentFile(const std::string& path, CVantreliaDoc& aside)
{
    CStdFile file;
    int err = 0;
    if (!file.Open(path, CFile::modeRead, &err)) {
        // Missing, a folder, no permission: the message names the file and why.
        ReportFileError(err, path);
        return FALSE;
    }
    try {
        CArchive ar(&file, CArchive::load);
        ar.m_strFileName = path;
        CArchiveDocumentScope scope(ar, &aside);
        aside.Serialize(ar);
        ar.Close();
    } catch (const CUserException&) {
        // Already reported, or meant to fail silently.
        return FALSE;
    } catch (const CFileException& e) {
        ReportFileException(e, path);
        return FALSE;
    } catch (...) {
        ReportCurrentException();
        return FALSE;
    }
    return TRUE;
}

BOOL CVantreliaDoc::LoadObjectsFromFile(const std::string& path, CDrawObjectList* objects, int* originLower)
{
    if (path.empty() || objects == nullptr) return FALSE;
    CStdFile file;
    if (!file.Open(path, CFile::modeRead)) {
        g_nDocVersion = kCurrentDocVersion;
        return FALSE;
    }
    CDrawObjectList read;
    std::vector<std::unique_ptr<CDrawPage>> pages;
    try {
        CArchive ar(&file, CArchive::load);
        ar.m_strFileName = path;
        CArchiveDocumentScope scope(ar, this);
        SerializeHeader(ar);
        std::int32_t side = 0;
        ar >> side;
        if (originLower != nullptr) *originLower = side;
        const DWORD count = ar.ReadCount();
        ar.CheckCount(count, kMinPageRecord);
        for (DWORD i = 0; i < count; ++i)
            pages.emplace_back(static_cast<CDrawPage*>(ar.ReadObject(RUNTIME_CLASS(CDrawPage))));
        // Only the first page's objects are kept. An object another page
        // names too (a damaged file) stays with the first page alone, so
        // deleting the other pages cannot delete it.
        CAddressSet kept;
        if (!pages.empty() && pages.front() != nullptr) {
            for (CDrawObject* object : ListMembers(pages.front()->m_objects)) {
                if (object != nullptr && kept.Insert(object)) read.AddTail(object);
            }
            pages.front()->m_objects.RemoveAll();
        }
        for (std::size_t i = 1; i < pages.size(); ++i) {
            if (pages[i] == nullptr) continue;
            for (POSITION pos = pages[i]->m_objects.GetHeadPosition(); pos != nullptr;) {
                const POSITION at = pos;
                CDrawObject* object = pages[i]->m_objects.GetNextObject(pos);
                if (object == nullptr || !kept.Insert(object)) pages[i]->m_objects.RemoveAt(at);
            }
        }
        pages.clear();
        // What the records put aside is dealt with here, in the list read:
        // the next open must find no pointer to an object deleted since.
        ReplacePendingObjects(read);
    } catch (...) {
        // Errors are not reported: the caller just inserts nothing. The
        // pages read have deleted their objects; their curves go too.
        for (CDrawObject* object : ListMembers(read)) {
            if (object == nullptr) continue;
            object->m_pDocument = nullptr;
            delete object;
        }
        read.RemoveAll();
        pages.clear();
        ReplacePendingObjects(read);
    }
    g_nDocVersion = kCurrentDocVersion;
    if (read.IsEmpty()) return FALSE;
    objects->AddTail(&read);
    return TRUE;
}
