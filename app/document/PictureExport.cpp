/*
 * Exports a picture as JPEG or bitmap by asking for a file in a loop until a write succeeds or the
 * user cancels. Both format writers hand a callback to WriteReplacing, which creates a temporary
 * file, lets the callback fill it and renames it over the target. The filter last confirmed is
 * kept in a global, so the next export starts with it.
 */
#include "app/document/PictureExport.h"

#include <cerrno>
#include <cstdio>
#include <functional>

#include <unistd.h>

#include "app/document/ImportStrings.h"
#include "app/document/ReplaceFile.h"
#include "app/settings/AppSettings.h"
#include "import/PictureFile.h"
#include "import/SaveImageDlg.h"
#include "import/VantreliaDib.h"
#include "platform/File.h"
#include "platform/FileDialog.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"

int g_nExportFilterIndex = 0;

namespace {

// These are the dialog's filter positions, counted from 1, and must match the order in which
// SavePictureAs joins the filter strings.
enum : int { kFilterJpeg = 1, kFilterBitmap = 2 };

// Writes through a temporary file beside `path` that takes its place only
// once written; errno of the failure in `err` (0 when the writer failed on
// its own).
bool WriteReplacing(const std::string& path, const std::function<bool(const std::string& temporary, int fd)>& write,
                    int& err)
{
    // The callback takes over fd and must close it on every path. A link is resolved first because
    // rename would otherwise replace the link itself and not the file behind it.
    err = 0;
    const std::string target = ResolveSaveTarget(path);
    int fd = -1;
    const std::string temporary = CreateTemporaryBeside(target, fd);
    if (fd < 0) {
        err = errno;
        return false;
    }
    const bool written = write(temporary, fd);
    // The rename is tried only after a complete write. Its errno must be copied before unlink,
    // which may overwrite it.
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        if (written) err = errno;
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool WriteJpegFile(CVantreliaDib* picture, const std::string& path, int quality, int& err)
{
    return WriteReplacing(
        path,
        [&](const std::string&, int fd) {
            // Once fdopen succeeds, fclose also closes the descriptor; if it fails, the descriptor
            // is still ours to close.
            std::FILE* file = ::fdopen(fd, "wb+");
            if (file == nullptr) {
                ::close(fd);
                return false;
            }
            CPictureFile writer;
            writer.m_pTarget = picture;
            const bool ok = writer.WriteJpeg(file, quality) != FALSE;
            // Closing writes out what is still buffered, so a full disk may show only here. The
            // file is closed even when the writer failed.
            const bool closed = std::fclose(file) == 0;
            return ok && closed;
        },
        err);
}

bool WriteBitmapFile(const CVantreliaDib* picture, const std::string& path, int& err)
{
    return WriteReplacing(
        path,
        [&](const std::string& temporary, int fd) {
            ::close(fd);
            // WriteBmpFile needs a CFile, so the descriptor is given up and the temporary file
            // opened again by name. Close stands inside the try so that an exception from it also
            // counts as a failed write.
            CStdFile file;
            if (!file.Open(temporary, CFile::modeCreate | CFile::modeWrite, &err)) return false;
            try {
                const bool ok = picture->WriteBmpFile(file) != FALSE;
                file.Close();
                return ok;
            } catch (...) {
                return false;
            }
        },
        err);
}

}  // namespace

BOOL SavePictureAs(CVantreliaDib* picture, std::string& path, CAppSettings* settings)
{
    if (picture == nullptr || picture->IsEmpty()) return FALSE;
    RegisterImportStrings();
    const std::string filter = LoadString(IDS_FILTER_JPEG) + LoadString(IDS_FILTER_BITMAP) + "|";
    CAppSettings defaults;
    int quality = (settings != nullptr ? *settings : defaults).m_nJpegQuality;
    // Each round overwrites path, so the caller's value is kept for the exits that return FALSE.
    const std::string original = path;
    while (true) {
        CFileDialog dialog(FALSE, "*", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER, filter);
        dialog.m_nFilterIndex = g_nExportFilterIndex;
        if (dialog.DoModal() != IDOK) {
            path = original;
            return FALSE;
        }
        g_nExportFilterIndex = dialog.m_nFilterIndex;
        path = dialog.GetPathName();
        CWaitCursor wait;
        int err = 0;
        if (g_nExportFilterIndex == kFilterJpeg) {
            CSaveJpegDlg question;
            question.m_nQuality = quality;
            if (question.DoModal() != IDOK) continue;
            // Kept for the next round, so a retry after a failed write offers the quality just
            // chosen.
            quality = question.m_nQuality;
            // Converts the caller's picture in place, before anything is written.
            if (picture->GetBitCount() != 24 && !picture->ConvertDepth(24)) continue;
            if (!WriteJpegFile(picture, path, quality, err)) {
                // The file could not be written: the user hears why and picks another.
                if (err != 0) ReportFileError(err, path);
                continue;
            }
            if (settings != nullptr) settings->m_nJpegQuality = quality;
            // The picture becomes what the file holds; a failed read keeps it as it was.
            CVantreliaDib reread;
            // Reads into a separate picture, so a load that fails halfway cannot damage the
            // caller's one.
            CPictureFile reader;
            reader.m_pTarget = &reread;
            if (reader.Load(path)) picture->Copy(reread);
            return TRUE;
        }
        if (g_nExportFilterIndex == kFilterBitmap) {
            if (WriteBitmapFile(picture, path, err)) return TRUE;
            // A writer that failed without a system error leaves err at 0; EIO then gives the
            // message a cause.
            ReportFileError(err != 0 ? err : EIO, path);
            continue;
        }
        path = original;
        return FALSE;
    }
}
