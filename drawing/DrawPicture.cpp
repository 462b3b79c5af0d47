#include "drawing/DrawPicture.h"

#include <sys/stat.h>

#include <new>

#include "drawing/DrawDocument.h"
#include "drawing/DrawWindow.h"
#include "platform/Archive.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/PathUtil.h"

IMPLEMENT_SERIAL(CDrawPicture, CDrawObject, VERSIONABLE_SCHEMA | 1)

namespace {

bool FileExists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether the bytes are well-formed UTF-8 holding at least one non-ASCII character.
bool IsNonAsciiUtf8(const std::string& s)
{
    bool nonAscii = false;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) extra = 1;
        else if ((c & 0xF0) == 0xE0) extra = 2;
        else if ((c & 0xF8) == 0xF0) extra = 3;
        else return false;
        if (i + extra >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        nonAscii = true;
        i += extra + 1;
    }
    return nonAscii;
}

// A stored text resolved against the document: relative ones from its folder.
std::string ResolveText(const std::string& text, const std::string& documentPath)
{
    if (text.empty()) return {};
    // Another system's drive cannot be reached: kept so that saving writes it back.
    if (HasDriveLetter(text)) return text;
    if (IsAbsoluteStoredPath(text)) return FullPath(text);
    const std::string resolved = ResolveStoredPath(documentPath, text);
    return resolved.empty() ? text : resolved;
}

}  // namespace

std::string PictureStoredPath(const std::string& path, const std::string& documentPath)
{
    std::string stored;
    if (!documentPath.empty() && !path.empty()) stored = RelativeStoredPath(documentPath, path);
    if (stored.empty()) stored = path;
    // A name the code page cannot hold keeps its UTF-8 bytes rather than
    // losing characters; PictureFilePath finds it either way.
    const std::string ansi = Utf8ToAnsi(stored);
    return AnsiToUtf8(ansi) == stored ? ansi : stored;
}

std::string PictureFilePath(const std::string& stored, const std::string& documentPath)
{
    const std::string converted = ResolveText(AnsiToUtf8(stored), documentPath);
    if (FileExists(converted) || !IsNonAsciiUtf8(stored)) return converted;
    const std::string raw = ResolveText(stored, documentPath);
    return FileExists(raw) ? raw : converted;
}

CDrawPicture::CDrawPicture() { m_bKeepProportions = TRUE; }

CDrawPicture::CDrawPicture(const CRect& rect, const char* path) : CDrawObject(rect, 0)
{
    if (path != nullptr) m_strPath = path;
    m_bKeepProportions = TRUE;
    m_rcLocal = rect;
    m_dScaleX = 1.0;
    m_dScaleY = 1.0;
}

CDrawPicture::~CDrawPicture()
{
    m_pImage.reset();
    m_pDisplayImage.reset();
}

std::unique_ptr<CPictureImage> CDrawPicture::ReadImage(const std::string& path) const
{
    try {
        std::unique_ptr<CPictureImage> image = NewPictureImage();
        if (image != nullptr && image->LoadFile(path)) return image;
    } catch (const CMemoryException&) {
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

// ---------------------------------------------------------------- images

BOOL CDrawPicture::SetImage(const CPictureImage& source, COLORREF tint, int density)
{
    try {
        std::unique_ptr<CPictureImage> image = NewPictureImage();
        if (image == nullptr || !image->CopyImage(source)) throw CMemoryException();
        return TakeImage(std::move(image), tint, density);
    } catch (const CMemoryException&) {
    } catch (const std::bad_alloc&) {
    }
    m_pImage.reset();
    m_pDisplayImage.reset();
    return FALSE;
}

BOOL CDrawPicture::TakeImage(std::unique_ptr<CPictureImage> image, COLORREF tint, int density,
                             const DibRowProgress& progress)
{
    try {
        if (image == nullptr || !image->HasImage()) throw CMemoryException();
        m_pImage = std::move(image);
        // A display image of an earlier picture must not survive it.
        m_pDisplayImage.reset();
        const int w = m_pImage->GetWidth();
        const int h = m_pImage->GetHeight();
        m_rcLocal = CRect(0, 0, w, h);
        m_dScaleX = static_cast<double>(m_rcBound.Width()) / w;
        m_dScaleY = static_cast<double>(m_rcBound.Height()) / h;
        // A picture of other depths is changed before its display image is
        // made of it (as the update does).
        const int bits = m_pImage->GetBitCount();
        if (bits != 8 && bits != 24) m_pImage->ConvertDepth(bits < 8 ? 8 : 24);
        if (!BuildDisplayImage(tint, density, progress)) throw CMemoryException();
        if (Update(0)) return TRUE;
    } catch (const CMemoryException&) {
    } catch (const std::bad_alloc&) {
    }
    m_pImage.reset();
    m_pDisplayImage.reset();
    return FALSE;
}

BOOL CDrawPicture::BuildDisplayImage(COLORREF tint, int density, const DibRowProgress& progress)
{
    if (tint == m_crTint && density == m_nDensity && m_pDisplayImage != nullptr) return TRUE;
    m_crTint = tint;
    m_nDensity = density;
    m_pDisplayImage.reset();
    if (m_pImage == nullptr) return TRUE;
    try {
        m_pDisplayImage = NewPictureImage();
        if (m_pDisplayImage == nullptr) return FALSE;
        // A failed blend stays as it is, so it is not retried on every update.
        return m_pDisplayImage->TintImage(*m_pImage, tint, density, progress);
    } catch (const CMemoryException&) {
    } catch (const std::bad_alloc&) {
    }
    m_pDisplayImage.reset();
    return FALSE;
}

void CDrawPicture::SetPath(const std::string& path)
{
    if (path == m_strPath) return;
    m_strPath = path;
    m_pDisplayImage.reset();
    m_pImage = ReadImage(path);
    if (m_pImage != nullptr) {
        const int w = m_pImage->GetWidth();
        const int h = m_pImage->GetHeight();
        if (w != m_rcLocal.Width() || h != m_rcLocal.Height()) {
            // The top-left corner and the height stay; the aspect is the new picture's.
            const double scale = static_cast<double>(m_rcBound.Height()) / h;
            m_rcLocal = CRect(0, 0, w, h);
            m_ptLocalAnchor = CPoint(0, 0);
            m_ptTranslation = m_ptHandles[1];
            m_dScaleX = scale;
            m_dScaleY = scale;
        }
    }
    Update(0);
}

// ---------------------------------------------------------------- record and copies

void CDrawPicture::Serialize(CArchive& ar)
{
    CDrawObject::Serialize(ar);
    const std::string documentPath = ar.GetFile() != nullptr ? ar.GetFile()->GetFilePath() : std::string();
    if (ar.IsStoring()) {
        ar << PictureStoredPath(m_strPath, documentPath);
        return;
    }
    std::string stored;
    ar >> stored;
    const std::string path = PictureFilePath(stored, documentPath);
    const bool changed = path != m_strPath;
    m_strPath = path;
    if (stored.empty() && !documentPath.empty()) {
        // Nothing to show once the file has been read: dropped then. Undo
        // and clipboard streams have no file and keep the picture.
        CDrawDocument* document = GetArchiveDocument(ar);
        if (document == nullptr) document = m_pDocument;
        if (document != nullptr) document->AddPendingObject(this, nullptr);
    }
    if (changed) {
        m_pDisplayImage.reset();
        m_pImage = ReadImage(m_strPath);
    }
    if (!Update(0)) throw CArchiveException(CArchiveException::genericException, ar.m_strFileName);
}

CDrawObject* CDrawPicture::Clone() const
{
    try {
        auto copy = std::make_unique<CDrawPicture>();
        if (!copy->CopyFrom(this)) {
            // Never on a page: it must not detach itself from the document.
            copy->m_pDocument = nullptr;
            return nullptr;
        }
        return copy.release();
    } catch (const CMemoryException&) {
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

BOOL CDrawPicture::CopyFrom(const CDrawObject* source)
{
    CDrawObject::CopyFrom(source);
    if (source != nullptr && source != this && source->IsKindOf(RUNTIME_CLASS(CDrawPicture))) {
        const auto* other = static_cast<const CDrawPicture*>(source);
        if (other->m_strPath != m_strPath) m_pImage.reset();
        m_strPath = other->m_strPath;
        m_crTint = other->m_crTint;
        m_nDensity = other->m_nDensity;
        m_pDisplayImage.reset();
        // The source's picture is taken as it is: a picture without a file
        // keeps its image, and a copy need not read the file again.
        if (other->m_pImage != nullptr) {
            std::unique_ptr<CPictureImage> image = NewPictureImage();
            if (image != nullptr && image->CopyImage(*other->m_pImage)) m_pImage = std::move(image);
        }
    }
    return Update(0);
}

// ---------------------------------------------------------------- update

BOOL CDrawPicture::Update(int flags)
{
    if (m_pImage == nullptr) m_pImage = ReadImage(m_strPath);
    if (m_pImage != nullptr) {
        const int bits = m_pImage->GetBitCount();
        if (bits != 8 && bits != 24) m_pImage->ConvertDepth(bits < 8 ? 8 : 24);
        if (m_pDisplayImage == nullptr && !BuildDisplayImage(m_crTint, m_nDensity)) return FALSE;
    }
    RecalcHandles();
    m_rcPolyBounds = m_rcBound;
    return TRUE;
}

// ---------------------------------------------------------------- editing

BOOL CDrawPicture::IsCommandEnabled(UINT id) const
{
    // Alignment and spacing, and the picture's own "Image Outline...".
    return (id >= 32896 && id <= 32903) || id == 32928;
}

BOOL CDrawPicture::DragHandle(int handle, int x, int y, int flags)
{
    // A grouped picture hands the drag to its frame (the base does).
    if (m_nGroupId >= 1) return CDrawObject::DragHandle(handle, x, y, flags);
    // The corners only, and always keeping the aspect.
    if (handle >= 5) return FALSE;
    const BOOL done = CDrawObject::DragHandle(handle, x, y, flags | kDragConstrain);
    m_rcPolyBounds = m_rcBound;
    return done;
}

void CDrawPicture::SetSelectionMode(int mode, int editMode)
{
    if (m_nGroupId > 0) {
        if (CDrawObject* frame = FindGroupFrame()) frame->SetSelectionMode(1, editMode);
    }
    // Pictures are never rotated or slanted.
    m_nSelectionMode = mode == 2 ? 1 : mode;
}

void CDrawPicture::ShowContextMenu(CDrawWindow* window, int x, int y)
{
    TrackContextMenu(window, IDR_PICTURE_CONTEXT, x, y);
}

int CDrawPicture::GetHandleCount() const
{
    switch (m_nSelectionMode) {
    case 1: return 4;
    case 3: return 8;
    default: return 0;
    }
}
