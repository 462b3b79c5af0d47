// The document's import commands: the Import dialog, the auto-detecting
// import, the design-file, Illustrator/EPS and plotter readers, and pictures.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "app/document/DocumentView.h"
#include "app/document/ImportStrings.h"
#include "app/document/PictureExport.h"
#include "app/document/VantreliaDoc.h"
#include "app/settings/AppSettings.h"
#include "app/tools/DrawTool.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawGroup.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawPicture.h"
#include "geometry/BezierPoint.h"
#include "import/ImportAI.h"
#include "import/ImportQXGL.h"
#include "import/ImportTVQ.h"
#include "import/PictureFile.h"
#include "import/PictureLoadProgress.h"
#include "import/SaveImageDlg.h"
#include "import/VantreliaDib.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/FileDialog.h"
#include "platform/MathUtil.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"

int g_nImportFilterIndex = 0;

void RegisterImportStrings()
{
    static const bool registered = [] {
        static const StringResource table[] = {
            {IDS_IMPORT_TITLE, "Import"},
            {IDS_FILTER_PICTURE, "Picture file (*.bmp;*.jpg;*.png)|*.bmp;*.jpg;*.jpeg;*.png;|"},
            {IDS_FILTER_BITMAP, "Windows Bitmap file (*.bmp)|*.bmp|"},
            {IDS_FILTER_JPEG, "JPEG file (*.jpg)|*.jpg;*.jpeg|"},
            {IDS_FILTER_ILLUSTRATOR, "Adobe Illustrator file (*.ai;*.eps)|*.ai;*.eps|"},
            {IDS_FILTER_TVQ, "Dr.TEVLO PLUS file (*.tvq)|*.tvq|"},
            {IDS_ALL_FILES_PATTERN, "*.*"},
            {AFX_IDS_ALLFILTER, "All Files (*.*)"},
        };
        RegisterStringTable(table);
        return true;
    }();
    (void)registered;
}

namespace {

// Shares of the "Processing" bar in a picture import, about what each part
// takes of the time (the display copy takes half as long as decoding the
// file, a change of depth about as long as its display copy): the reading
// of the file up to the first, a change of depth (where the picture needs
// one) up to the second, and the display copy to the end.
constexpr double kPictureReadShare = 0.65;
constexpr double kPictureDepthShare = 0.85;

// The file name shown in messages: the text after the last "/" or "\"
// (the whole path when there is none, or when the path ends in one).
std::string FileTitle(const std::string& path)
{
    const std::string::size_type at = path.find_last_of("/\\");
    if (at == std::string::npos || at + 1 == path.size()) return path;
    return path.substr(at + 1);
}

// The list's members, in order.
std::vector<CDrawObject*> ListOf(const CDrawObjectList& list)
{
    std::vector<CDrawObject*> objects;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) objects.push_back(list.GetNextObject(pos));
    return objects;
}

void DeleteListed(CDrawObjectList& list)
{
    for (CDrawObject* object : ListOf(list)) {
        if (object == nullptr) continue;
        object->m_pDocument = nullptr;
        delete object;
    }
    list.RemoveAll();
}

// A curve of one path set of a path-file reader, with the set's colour;
// null when the set has nothing to draw (a curve keeps no subpath of fewer
// than two nodes, and pen moves without coordinates leave only those).
CDrawCurve* MakeImportedCurve(const CBezierPointArray& set)
{
    auto curve = std::make_unique<CDrawCurve>(set, nullptr);
    if (curve->IsEmpty()) return nullptr;
    if (set.m_color != kNoOutlineColor) curve->m_crColor = set.m_color;
    return curve.release();
}

}  // namespace

BOOL CVantreliaDoc::OnImport()
{
    RegisterImportStrings();
    const std::string filter = LoadString(IDS_FILTER_PICTURE) + LoadString(IDS_FILTER_TVQ) +
                               LoadString(IDS_FILTER_ILLUSTRATOR) + LoadString(AFX_IDS_ALLFILTER) + "|" +
                               LoadString(IDS_ALL_FILES_PATTERN) + "||";
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST | OFN_EXPLORER,
                       filter);
    dialog.m_strTitle = LoadString(IDS_IMPORT_TITLE);
    dialog.m_nFilterIndex = g_nImportFilterIndex;
    if (dialog.DoModal() != IDOK) return FALSE;

    g_nImportFilterIndex = dialog.m_nFilterIndex;
    const std::string path = dialog.GetPathName();
    CWaitCursor wait;
    m_bImportStopped = FALSE;
    BOOL done = FALSE;
    switch (g_nImportFilterIndex) {
    case 1: done = ImportPicture(path, kNoPlacement, kNoPlacement); break;
    case 2: done = ImportTvqFile(path); break;
    case 3: done = ImportAiFile(path); break;
    default: return ImportFile(path, TRUE);
    }
    // A design file whose import the user stopped ends here, quietly.
    if (!done && !m_bImportStopped) done = ImportFile(path, TRUE);
    return done;
}

BOOL CVantreliaDoc::ImportFile(const std::string& path, BOOL report)
{
    RegisterImportStrings();
    CWaitCursor wait;
    const std::string title = FileTitle(path);
    m_bImportStopped = FALSE;
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        if (report) AfxMessageBox(FormatMessageText(LoadString(AFX_IDP_FILE_NOT_FOUND), {title}), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // A file the user may not read, a folder, a FIFO or a device (which
    // would keep the readers waiting) is refused before any reader tries
    // it, as opening it as a document is.
    if (const int err = ReadableFileError(path)) {
        if (report) CFileException(CFileException::CauseFromErrno(err), err, title).ReportError(MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (ImportTvqFile(path)) return TRUE;
    if (m_bImportStopped) return FALSE;
    if (ImportAiFile(path) || ImportQxglFile(path)) return TRUE;
    CPoint cursor;
    if (CDocumentView* view = GetView()) cursor = view->GetCursorScreenPos();
    if (ImportPicture(path, cursor.x, cursor.y)) return TRUE;
    // The user cancelled reading the picture: nothing to report.
    if (m_bImportStopped) return FALSE;
    if (report) AfxMessageBox(FormatMessageText(LoadString(AFX_IDP_FILE_BAD_FORMAT), {title}), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

void CVantreliaDoc::FinishImport(CDrawObjectList& objects, BOOL selectAll)
{
    CDocumentView* view = GetView();
    if (view != nullptr && selectAll) view->SelectObjects(ListOf(objects));
    EndModify(nullptr);
    SelectionChanged();
    if (view != nullptr) {
        view->InvalidateAll();
        view->PostCommand(ID_TOOL_SELECT);
    }
}

BOOL CVantreliaDoc::ImportTvqFile(const std::string& path)
{
    CImportTVQ reader(this);
    m_bImportStopped = FALSE;
    if (!reader.IsFormat(path)) return FALSE;
    if (!reader.Import(path)) {
        m_bImportStopped = reader.WasStopped();
        return FALSE;
    }
    std::unique_ptr<CDrawObjectList> objects(reader.TakeObjects());
    if (objects == nullptr || objects->IsEmpty() || m_pCurPage == nullptr) {
        if (objects != nullptr) DeleteListed(*objects);
        return TRUE;
    }
    CDocumentView* view = GetView();
    const BOOL lower = view != nullptr ? view->IsOriginLower() : FALSE;
    if (view != nullptr) view->DeselectObject(nullptr);
    if (lower) ShiftObjects(objects.get(), TRUE);
    AttachObjects(objects.get());
    if (view != nullptr) view->SelectObjects(ListOf(*objects));
    if (lower) MoveObjectsToOrigin(objects.get(), TRUE, FALSE, FALSE);
    FinishImport(*objects, FALSE);
    // The page owns the objects now.
    objects->RemoveAll();
    return TRUE;
}

BOOL CVantreliaDoc::ImportAiFile(const std::string& path)
{
    CImportAI reader;
    if (!reader.IsFormat(path) || !reader.Import(path)) return FALSE;
    if (m_pCurPage == nullptr) return TRUE;

    CDrawObjectList list;
    for (int kind = 0; kind < 2; ++kind) {
        const int count = kind == 0 ? reader.GetCount() : reader.GetPerforatedCount();
        for (int i = 0; i < count; ++i) {
            try {
                CBezierPointArray set;
                if (!(kind == 0 ? reader.GetCurves(i, &set) : reader.GetPerforatedCurves(i, &set))) continue;
                CDrawCurve* curve = MakeImportedCurve(set);
                if (curve == nullptr) continue;
                if (kind == 1) curve->m_bPerforated = 1;
                list.AddTail(curve);
            } catch (...) {
                ReportCurrentException();
            }
        }
    }
    // A file with no path the program reads (a newer Illustrator file keeps
    // its drawing in an embedded part, a truncated one lost it) adds
    // nothing, not even its crop marks: the next reader may take it, or
    // the file is reported as one the program cannot read.
    if (list.IsEmpty()) return FALSE;

    CDocumentView* view = GetView();
    if (view != nullptr) view->DeselectObject(nullptr);

    const tagImportCropMark& mark = reader.GetCropMark();
    if (mark.valid != 0) {
        m_printCutInfo.m_bPrintAndCut = 1;
        m_printCutInfo.m_nBaseX = mark.point1.x;
        m_printCutInfo.m_nBaseY = mark.point1.y;
        m_printCutInfo.m_nWidth = m_printCutInfo.m_nWidthCopy = mark.point2.x;
        m_printCutInfo.m_nLength = m_printCutInfo.m_nLengthCopy = mark.point2.y;
        m_printCutInfo.m_nLayoutPoints = mark.count == 3 ? 0 : 1;
        if (view != nullptr) view->RefreshDeviceFlags();
    }
    const BOOL lower = view != nullptr ? view->IsOriginLower() : FALSE;
    // The sheet shift already uses the crop-mark area just written.
    if (!lower) ShiftObjects(&list, FALSE);
    for (CDrawObject* object : ListOf(list)) {
        object->m_pDocument = this;
        m_pCurPage->AddObject(object, FALSE);
    }
    if (view != nullptr) view->SelectObjects(ListOf(list));
    if (mark.valid == 0) MoveObjectsToOrigin(&list, lower, FALSE, FALSE);
    FinishImport(list, FALSE);
    list.RemoveAll();
    return TRUE;
}

BOOL CVantreliaDoc::ImportQxglFile(const std::string& path)
{
    CImportQXGL reader;
    if (!reader.IsFormat(path) || !reader.Import(path)) return FALSE;
    if (m_pCurPage == nullptr) return TRUE;
    CDrawObjectList list;
    for (int i = 0; i < reader.GetCount(); ++i) {
        try {
            CBezierPointArray set;
            if (!reader.GetCurves(i, &set)) continue;
            if (CDrawCurve* curve = MakeImportedCurve(set)) list.AddTail(curve);
        } catch (...) {
            ReportCurrentException();
        }
    }
    // Pen moves without coordinates (files that draw with "PA" between bare
    // "PU;" and "PD;") leave nothing to draw: no empty curve, no undo step.
    if (list.IsEmpty()) return FALSE;
    CDocumentView* view = GetView();
    if (view != nullptr) view->DeselectObject(nullptr);
    const BOOL lower = view != nullptr ? view->IsOriginLower() : FALSE;
    if (!lower) ShiftObjects(&list, FALSE);
    AttachObjects(&list);
    FinishImport(list, TRUE);
    list.RemoveAll();
    return TRUE;
}

BOOL CVantreliaDoc::ImportPicture(const std::string& path, int x, int y)
{
    CWaitCursor wait;
    auto picture = std::make_unique<CVantreliaDib>();
    // A picture that takes more than a moment to import shows the
    // "Processing" window until it is on the sheet; its Cancel ends the
    // import with nothing added.
    CPictureLoadProgress progress;
    if (progress.Load(picture.get(), path, kPictureReadShare) == 0) {
        if (progress.WasCancelled()) m_bImportStopped = TRUE;
        return FALSE;
    }
    if (x != kNoPlacement || y != kNoPlacement) {
        CPoint point(x, y);
        CDocumentView* view = GetView();
        if (view == nullptr || !view->ScreenToDocPoint(point)) {
            x = y = kNoPlacement;
        } else {
            x = point.x;
            y = point.y;
        }
    }
    // The picture just read goes to the object as it is: a copy of a large
    // one would only take as much memory again.
    CVantreliaDib* held = picture.get();
    const BOOL inserted = InsertPicture(held, std::move(picture), path, x, y, &progress);
    if (!inserted && progress.WasCancelled()) m_bImportStopped = TRUE;
    return inserted;
}

BOOL CVantreliaDoc::InsertPicture(CVantreliaDib* picture, std::string path, int x, int y)
{
    return InsertPicture(picture, nullptr, std::move(path), x, y);
}

BOOL CVantreliaDoc::InsertPicture(std::unique_ptr<CVantreliaDib> picture, std::string path, int x, int y)
{
    CVantreliaDib* held = picture.get();
    return InsertPicture(held, std::move(picture), std::move(path), x, y);
}

BOOL CVantreliaDoc::InsertPicture(CVantreliaDib* picture, std::unique_ptr<CVantreliaDib> taken, std::string path, int x,
                                  int y, CPictureLoadProgress* progress)
{
    if (picture == nullptr || picture->IsEmpty() || m_pCurPage == nullptr) return FALSE;
    const int bits = picture->GetBitCount();
    if (bits != 8 && bits != 24) {
        const DibRowProgress rows = progress != nullptr ? progress->Follow(kPictureDepthShare) : DibRowProgress();
        if (!picture->CDib::ConvertDepth(bits < 8 ? 8 : 24, rows)) return FALSE;
    }
    if (path.empty()) {
        CSavePictureDlg question;
        if (question.DoModal() == IDOK && !SavePictureAs(picture, path, m_pSettings)) path.clear();
    }

    const int w = MulDiv(picture->GetWidth(), kMicronsPerInch, kPicturePixelsPerInch);
    const int h = MulDiv(picture->GetHeight(), kMicronsPerInch, kPicturePixelsPerInch);
    CRect rect(kPictureMargin, kPictureMargin, kPictureMargin + w, kPictureMargin + h);
    CDocumentView* view = GetView();
    if (x != kNoPlacement || y != kNoPlacement) {
        rect.OffsetRect(x - kPictureMargin, y - kPictureMargin);
    } else if (view != nullptr && view->IsOriginLower()) {
        rect.top = -(kPictureMargin + h);
        rect.bottom = -kPictureMargin;
    }

    CDrawPicture* object = nullptr;
    try {
        CAppSettings defaults;
        const CAppSettings& settings = m_pSettings != nullptr ? *m_pSettings : defaults;
        auto made = std::make_unique<CDrawPicture>(rect, path.empty() ? nullptr : path.c_str());
        const DibRowProgress rows = progress != nullptr ? progress->Follow(1.0) : DibRowProgress();
        const BOOL set = taken != nullptr
                             ? made->TakeImage(std::move(taken), settings.m_crSheet, settings.m_nPictureDensity, rows)
                             : made->SetImage(*picture, settings.m_crSheet, settings.m_nPictureDensity);
        if (!set) return FALSE;
        object = made.release();
    } catch (...) {
        ReportCurrentException();
        return FALSE;
    }
    object->m_pDocument = this;
    m_pCurPage->AddObject(object, TRUE);
    if (view != nullptr) {
        view->DeselectObject(nullptr);
        view->SelectObject(object);
        view->PostCommand(ID_TOOL_SELECT);
    }
    UpdateAllViews(nullptr, kHintPictureShown, object);
    EndModify(nullptr);
    SelectionChanged();
    return TRUE;
}

BOOL CVantreliaDoc::InsertSymbol(const std::string& path, const CPoint* client)
{
    CDrawObjectList objects;
    if (!LoadObjectsFromFile(path, &objects, nullptr)) return FALSE;
    if (m_pCurPage == nullptr) {
        DeleteListed(objects);
        return FALSE;
    }
    CDocumentView* view = GetView();
    if (view != nullptr) view->DeselectObject(nullptr);
    {
        // Each group frame takes its members again under a group id that is
        // free on this page; members already taken stay with their first frame.
        std::unique_ptr<CDrawObjectList> sorted(objects.SortedByGroupId());
        if (sorted != nullptr) {
            CDrawObjectList taken;
            int index = 0;
            for (CDrawObject* object : ListOf(*sorted)) {
                if (auto* group = dynamic_cast<CDrawGroup*>(object)) group->GatherMembers(sorted.get(), index++, &taken);
            }
            taken.RemoveAll();
            sorted->RemoveAll();
        }
    }
    AttachObjects(&objects);
    if (view != nullptr) view->SelectObjects(ListOf(objects));
    if (client != nullptr && view != nullptr) {
        CPoint point = *client;
        view->ClientToDocPoint(point);
        CRect bounds;
        objects.GetBoundRect(bounds);
        const int dx = ClampToInt32(std::int64_t{point.x} - (std::int64_t{bounds.left} + bounds.right) / 2);
        const int dy = ClampToInt32(std::int64_t{point.y} - (std::int64_t{bounds.top} + bounds.bottom) / 2);
        for (CDrawObject* object : ListOf(objects)) {
            if (object == nullptr) continue;
            CSize applied;
            object->MoveBy(applied, dx, dy);
        }
    } else {
        MoveObjectsToOrigin(&objects, view != nullptr ? view->IsOriginLower() : FALSE, FALSE, FALSE);
    }
    EndModify(nullptr);
    SelectionChanged();
    if (view != nullptr) view->InvalidateAll();
    objects.RemoveAll();
    return TRUE;
}
