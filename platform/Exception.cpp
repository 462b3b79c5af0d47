/*
 * Turns exceptions into the messages a user sees. ReportCurrentException rethrows the exception
 * being handled and sorts it by type; for a CException, ReportError fetches the text from
 * GetErrorMessage and shows it through AfxMessageBox. The texts come from LoadString, and WithFile
 * puts the file name into those that have a place for it.
 */
#include "Exception.h"

#include <cerrno>
#include <new>

#include "Prompter.h"
#include "StringTable.h"

namespace {
std::string WithFile(UINT id, const std::string& fileName)
{
    std::string text = LoadString(id);
    auto pos = text.find("%1");
    // Only the first "%1" is replaced, and a text without one is returned unchanged.
    if (pos != std::string::npos) text.replace(pos, 2, fileName.empty() ? std::string("the file") : fileName);
    return text;
}
}  // namespace

int CException::ReportError(UINT type) const
{
    std::string text = GetErrorMessage();
    // CUserException takes this way out: its empty text means no box and the answer 0.
    if (text.empty()) return 0;
    // Type 0 stands for the default box, an OK button with the exclamation icon.
    return AfxMessageBox(text, type == 0 ? MB_OK | MB_ICONEXCLAMATION : type);
}

std::string CMemoryException::GetErrorMessage() const { return LoadString(AFX_IDS_MEMORY_EXCEPTION); }

std::string CInvalidArgException::GetErrorMessage() const { return LoadString(AFX_IDS_INVALID_ARG_EXCEPTION); }

const char* CArchiveException::what() const noexcept
{
    switch (m_cause) {
    case endOfFile: return "archive: unexpected end of file";
    case badIndex: return "archive: bad index";
    case badClass: return "archive: bad class";
    case badSchema: return "archive: bad schema";
    case readOnly: return "archive: read only";
    case writeOnly: return "archive: write only";
    case none: return "archive: stopped";
    default: return "archive: error";
    }
}

std::string CArchiveException::GetErrorMessage() const
{
    // The four causes that point to damaged contents share one text, which does not name the file.
    // Both none and genericException end in the default branch.
    switch (m_cause) {
    case endOfFile:
    case badIndex:
    case badClass:
    case badSchema:
        return LoadString(AFX_IDP_ARCH_BADFORMAT);
    case readOnly:
        return WithFile(AFX_IDP_ARCH_READONLY, m_strFileName);
    case writeOnly:
        return WithFile(AFX_IDP_ARCH_WRITEONLY, m_strFileName);
    default:
        return WithFile(AFX_IDP_ARCH_GENERIC, m_strFileName);
    }
}

int CFileException::CauseFromErrno(int err)
{
    // Several errno values share a cause. EISDIR and EACCES, with which CStdFile refuses folders
    // and devices, both become accessDenied.
    switch (err) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case ENOSPC:
    case EDQUOT: return diskFull;
    case ESPIPE:
    case EINVAL: return badSeek;
    case EIO: return hardIO;
    case EBUSY:
    case ETXTBSY: return sharingViolation;
    default: return genericException;
    }
}

std::string CFileException::GetErrorMessage() const
{
    // Causes without a case below, such as badSeek and invalidFile, keep this generic text.
    UINT id = AFX_IDP_FILE_GENERIC;
    switch (m_cause) {
    case fileNotFound: id = AFX_IDP_FILE_NOT_FOUND; break;
    case badPath: id = AFX_IDP_FILE_BAD_PATH; break;
    case tooManyOpenFiles: id = AFX_IDP_FILE_TOO_MANY_OPEN; break;
    case accessDenied: id = AFX_IDP_FILE_ACCESS_DENIED; break;
    case diskFull: id = AFX_IDP_FILE_DISK_FULL; break;
    case endOfFile: id = AFX_IDP_FILE_EOF; break;
    case sharingViolation: id = AFX_IDP_FILE_SHARING; break;
    case hardIO: id = AFX_IDP_FILE_HARD_IO; break;
    default: break;
    }
    return WithFile(id, m_strFileName);
}

void ThrowArchiveException(int cause, const std::string& fileName) { throw CArchiveException(cause, fileName); }
void ThrowUserException() { throw CUserException(); }
void ThrowInvalidArgException() { throw CInvalidArgException(); }

void ReportCurrentException()
{
    try {
        // Needs an exception in flight; outside a catch block this rethrow ends the program
        // through std::terminate.
        throw;
    } catch (const CException& e) {
        e.ReportError();
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler has to stand before the
        // general one.
        CMemoryException().ReportError();
    } catch (const std::exception&) {
        AfxMessageBox(LoadString(AFX_IDP_INTERNAL_FAILURE), MB_OK | MB_ICONSTOP);
    }
}
