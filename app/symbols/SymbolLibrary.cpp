/*
 * Keeps an in-memory picture of the symbol folder: a sorted list of group names, the selected
 * index, and the file items of that group. SetFolder comes first, since the other paths are built
 * from the folder it stores. Commands change the disk first and adjust the lists only on success,
 * mostly by choosing the selected index and then calling LoadGroup, which rereads the files and
 * applies the remembered sort. Failures are reported in message boxes, and StoreSettings hands
 * sort order and selection back to the settings.
 */
#include "app/symbols/SymbolLibrary.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwctype>

#include <dirent.h>
#include <sys/stat.h>

#include "app/document/VantreliaDoc.h"
#include "app/edit/NewSymbolGroupDlg.h"
#include "app/settings/AppSettings.h"
#include "app/symbols/ShellFileOps.h"
#include "app/symbols/SymbolStrings.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawObjectList.h"
#include "geometry/Polyline.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

namespace {

// The next code point of UTF-8 text; a byte that starts no valid sequence
// stands for itself.
char32_t NextCodePoint(const std::string& s, std::size_t& i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    // Number of continuation bytes, judged by the lead byte. 0xC0, 0xC1 and values from 0xF5 up
    // never start valid UTF-8 and get 0.
    const int extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
    if (extra == 0 || i + extra >= s.size()) {
        ++i;
        return c;
    }
    // The mask keeps the payload bits of the lead byte. For C3 A9, extra is 1, C3 gives 3, and (3
    // << 6) | 0x29 is 0xE9; i moves on by 2.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return c;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Copies the pointers out, so a caller can delete the objects without walking the list at the same
// time.
std::vector<CDrawObject*> Members(const CDrawObjectList& list)
{
    std::vector<CDrawObject*> objects;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) objects.push_back(list.GetNextObject(pos));
    return objects;
}

std::string ErrorText(int code) { return std::strerror(code); }

}  // namespace

int CompareNoCase(const std::string& a, const std::string& b)
{
    // Each text has its own index because matching letters can take different numbers of bytes.
    // Case folding by towlower follows the current C locale.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<wint_t>(std::towlower(static_cast<wint_t>(NextCodePoint(a, i))));
        const auto cb = static_cast<wint_t>(std::towlower(static_cast<wint_t>(NextCodePoint(b, j))));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // When one text is the start of the other, the shorter sorts first: "Group1" comes before
    // "Group10".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

// The settings object is borrowed, not owned, and must outlive the library. The strings are
// registered here because later methods load them by id.
CSymbolLibrary::CSymbolLibrary(CAppSettings* settings) : m_pSettings(settings)
{
    RegisterSymbolStrings();
    if (m_pSettings != nullptr) {
        m_nSortKey = m_pSettings->m_nSymbolSortKey;
        m_bSortReverse = m_pSettings->m_bSymbolSortReverse ? TRUE : FALSE;
    }
}

CSymbolLibrary::~CSymbolLibrary() = default;

BOOL CSymbolLibrary::SetFolder(const std::string& folder)
{
    if (m_bInitialised || folder.empty()) return FALSE;
    m_bInitialised = TRUE;
    m_strFolder = folder;
    // Group and file paths are built by plain concatenation, so the slash must be there.
    if (m_strFolder.back() != '/') m_strFolder += '/';
    CreateFolderPath(m_strFolder);
    FillGroups(m_pSettings != nullptr ? m_pSettings->m_nSymbolGroup : 0);
    // Runs when the folder holds no sub-folders: one group is made and the listing repeated to
    // pick it up.
    if (m_groups.empty()) {
        const std::string first = m_strFolder + LoadString(IDS_SYMBOL_GROUP) + "1";
        if (!PathExists(first)) CreateFolderPath(first);
        FillGroups(0);
    }
    return TRUE;
}

void CSymbolLibrary::FillGroups(int index)
{
    m_groups.clear();
    m_nGroup = -1;
    if (DIR* dir = ::opendir(m_strFolder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            if (IsFolder(m_strFolder + name)) m_groups.push_back(name);
        }
        ::closedir(dir);
    }
    // readdir gives no useful order. Names equal but for case fall back to a byte comparison, so
    // the order, and with it the stored group index, does not depend on the directory.
    // InsertGroupSorted must use the same rule.
    std::stable_sort(m_groups.begin(), m_groups.end(), [](const std::string& a, const std::string& b) {
        const int c = CompareNoCase(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    if (m_groups.empty()) return;
    // A stored index can be stale after folders were removed outside the program; the first group
    // then takes its place.
    m_nGroup = index >= 0 && index < static_cast<int>(m_groups.size()) ? index : 0;
    LoadGroup();
}

void CSymbolLibrary::SelectGroup(int index)
{
    if (index < 0 || index >= static_cast<int>(m_groups.size())) return;
    m_nGroup = index;
    LoadGroup();
}

std::string CSymbolLibrary::GetGroupPath() const
{
    if (m_nGroup < 0 || m_nGroup >= static_cast<int>(m_groups.size())) return std::string();
    return m_strFolder + m_groups[static_cast<std::size_t>(m_nGroup)] + "/";
}

// The library owns the item. The pointer dies when the items are cleared, as every LoadGroup does.
CFileItem* CSymbolLibrary::GetItem(int index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<std::size_t>(index)].get() : nullptr;
}

void CSymbolLibrary::ClearItems() { m_items.clear(); }

// Works on m_nGroup, so callers set the selection first. Item pointers and indices from before the
// call are no longer valid.
void CSymbolLibrary::LoadGroup()
{
    ClearItems();
    const std::string group = GetGroupPath();
    if (group.empty()) return;
    if (DIR* dir = ::opendir(group.c_str())) {
        // Files of any kind are listed, in the order the folder gives them.
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            auto item = std::make_unique<CFileItem>();
            // Skips sub-folders, and entries that can't be looked up, such as a file that vanished
            // since readdir or a dangling link.
            if (!item->Read(group + name) || item->m_bDirectory) continue;
            m_items.push_back(std::move(item));
        }
        ::closedir(dir);
    }
    SetSort(m_nSortKey, m_bSortReverse);
}

void CSymbolLibrary::SetSort(int key, BOOL reverse)
{
    m_nSortKey = key;
    m_bSortReverse = reverse ? TRUE : FALSE;
    auto less = [key](const std::unique_ptr<CFileItem>& a, const std::unique_ptr<CFileItem>& b) {
        switch (key) {
        case kSortName: return CompareNoCase(a->GetTitle(), b->GetTitle()) < 0;
        case kSortDate: return a->m_time < b->m_time;
        case kSortSize: return a->m_nSize < b->m_nSize;
        default: return false;
        }
    };
    // The key is already stored by now, so an unknown one is remembered while the items stay as
    // they are.
    if (key < kSortName || key > kSortSize) return;
    // Swapping the arguments, instead of reversing the sorted list, keeps equal items in their
    // present order. Sizes a=5, b=5, c=9 give a, b, c ascending and c, a, b descending.
    if (m_bSortReverse)
        std::stable_sort(m_items.begin(), m_items.end(), [&less](const auto& a, const auto& b) { return less(b, a); });
    else
        std::stable_sort(m_items.begin(), m_items.end(), less);
}

void CSymbolLibrary::Arrange(int key)
{
    // Repeated calls with one key alternate: ascending by name turns to descending, then back. A
    // different key starts ascending.
    const BOOL reverse = key == m_nSortKey && !m_bSortReverse ? TRUE : FALSE;
    SetSort(key, reverse);
}

std::string CSymbolLibrary::ProposeGroupName() const
{
    const std::string base = LoadString(IDS_SYMBOL_GROUP);
    for (int n = 1;; ++n) {
        const std::string name = base + std::to_string(n);
        // Gaps are filled: with numbers 1 and 3 taken, 2 is proposed. A plain file of that name
        // blocks a number too.
        if (!PathExists(m_strFolder + name)) return name;
    }
}

// Also selects the new entry, but loads nothing; the caller brings the items into line.
void CSymbolLibrary::InsertGroupSorted(const std::string& name)
{
    auto at = std::find_if(m_groups.begin(), m_groups.end(), [&name](const std::string& g) {
        const int c = CompareNoCase(name, g);
        return c != 0 ? c < 0 : name < g;
    });
    // The index is taken before the insert, which invalidates the iterator. Adding "Group2" to
    // "Group1", "Group3" gives 1.
    m_nGroup = static_cast<int>(at - m_groups.begin());
    m_groups.insert(at, name);
}

BOOL CSymbolLibrary::CreateGroup(const std::string& name)
{
    // "." and ".." are refused below because they exist as paths. mkdir stands last in the chain,
    // so it runs only when every other test has passed.
    const std::string path = m_strFolder + name;
    // A name that leads out of the symbol folder or names nothing new is
    // refused like an existing group.
    if (!m_bInitialised || name.empty() || name.find('/') != std::string::npos || PathExists(path) ||
        ::mkdir(path.c_str(), 0777) != 0) {
        AfxMessageBox(IDS_SYMBOL_GROUP_FAILED);
        return FALSE;
    }
    InsertGroupSorted(name);
    LoadGroup();
    return TRUE;
}

BOOL CSymbolLibrary::RenameGroup(const std::string& name)
{
    if (m_nGroup < 0 || m_nGroup >= static_cast<int>(m_groups.size())) return FALSE;
    const std::string old = m_groups[static_cast<std::size_t>(m_nGroup)];
    // An unchanged name is no error, so no message appears.
    if (name == old) return FALSE;
    std::string error;
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        error = ErrorText(EINVAL);
    } else if (RenameNoReplace(m_strFolder + old, m_strFolder + name, &error)) {
        // The old name must go before the sorted insert, which searches the list and overwrites
        // m_nGroup.
        m_groups.erase(m_groups.begin() + m_nGroup);
        InsertGroupSorted(name);
        const std::string folder = m_strFolder + name;
        for (auto& item : m_items) {
            const std::size_t slash = item->m_strPath.rfind('/');
            // Only the folder part changes, so "/s/Old/a.vnl" becomes "/s/New/a.vnl". The items
            // are not reread and keep their order and thumbnail slots.
            item->m_strPath = folder + (slash == std::string::npos ? "/" + item->m_strPath : item->m_strPath.substr(slash));
        }
        return TRUE;
    }
    AfxMessageBox(FormatMessageText(LoadString(IDS_RENAME_FAILED), {old, name, error}), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL CSymbolLibrary::DeleteGroup(CTrashCan& trash)
{
    if (m_nGroup < 0 || m_nGroup >= static_cast<int>(m_groups.size())) return FALSE;
    const std::string path = m_strFolder + m_groups[static_cast<std::size_t>(m_nGroup)];
    // The group stays listed if its folder is still there, even when the trash reported success.
    if (!trash.MoveToTrash({path}) || PathExists(path)) return FALSE;
    m_groups.erase(m_groups.begin() + m_nGroup);
    if (m_groups.empty()) {
        m_nGroup = -1;
        ClearItems();
    } else {
        // Selection goes to the first remaining group, whichever one was deleted.
        m_nGroup = 0;
        LoadGroup();
    }
    return TRUE;
}

BOOL CSymbolLibrary::DeleteSymbols(const std::vector<int>& indices, CTrashCan& trash)
{
    // Indices are turned into paths before anything moves, because the reload rebuilds the items.
    // Indices out of range are skipped.
    std::vector<std::string> paths;
    for (int index : indices)
        if (const CFileItem* item = GetItem(index)) paths.push_back(item->m_strPath);
    // When the user declines or a move fails, the list is left alone and existing indices stay
    // valid.
    if (!paths.empty() && !trash.MoveToTrash(paths)) return FALSE;
    LoadGroup();
    return TRUE;
}

CSymbolLibrary::RenameResult CSymbolLibrary::RenameSymbol(int index, const std::string& text)
{
    CFileItem* item = GetItem(index);
    if (item == nullptr || text.empty()) return kRenameNothing;
    if (CNewSymbolGroupDlg::HasBadCharacter(text)) {
        AfxMessageBox(IDS_BAD_GROUP_NAME, MB_OK | MB_ICONEXCLAMATION);
        return kRenameBadName;
    }
    const std::size_t slash = item->m_strPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : item->m_strPath.substr(0, slash + 1);
    const std::string target = folder + text + ".vnl";
    // Typing "a" for "/g/a.vnl" ends here, before the rename could fail on its own file as an
    // existing target.
    if (target == item->m_strPath) return kRenameNothing;
    std::string error;
    if (!RenameNoReplace(item->m_strPath, target, &error)) {
        const std::string oldName = slash == std::string::npos ? item->m_strPath : item->m_strPath.substr(slash + 1);
        AfxMessageBox(FormatMessageText(LoadString(IDS_RENAME_FAILED), {oldName, text + ".vnl", error}),
                      MB_OK | MB_ICONEXCLAMATION);
        return kRenameFailed;
    }
    // Refreshes the item in place, so its index and thumbnail slot stay. The list is not sorted
    // again, even when sorted by name.
    item->Read(target);
    return kRenameDone;
}

// Only finds a name and creates nothing, so two calls without a file written in between return the
// same path.
std::string CSymbolLibrary::MakeNewSymbolPath() const
{
    const std::string group = GetGroupPath();
    if (group.empty()) return std::string();
    const std::string name = LoadString(IDS_SYMBOL_NEW_SYMBOL);
    std::string path = group + name + ".vnl";
    for (int n = 2; PathExists(path); ++n) path = group + name + "(" + std::to_string(n) + ").vnl";
    return path;
}

// The item goes to the end without sorting; the returned index holds until the next sort or
// reload.
int CSymbolLibrary::AddSymbolItem(const std::string& path)
{
    auto item = std::make_unique<CFileItem>();
    if (!item->Read(path)) return -1;
    m_items.push_back(std::move(item));
    return GetItemCount() - 1;
}

void CSymbolLibrary::StoreSettings() const
{
    if (m_pSettings == nullptr) return;
    m_pSettings->m_nSymbolSortKey = m_nSortKey;
    m_pSettings->m_bSymbolSortReverse = m_bSortReverse;
    // Without a selected group the stored index stays as it was, so -1 is never written.
    if (m_nGroup >= 0) m_pSettings->m_nSymbolGroup = m_nGroup;
}

BOOL CSymbolLibrary::LoadThumbnailOutlines(CVantreliaDoc* doc, const std::string& path, CPolyPolyline& outlines)
{
    if (doc == nullptr) return FALSE;
    CDrawObjectList objects;
    if (!doc->LoadObjectsFromFile(path, &objects, nullptr)) return FALSE;
    // The loaded objects belong to this function: each is detached from the document and deleted
    // once its outlines are taken. RemoveAll then drops the dead pointers from the list.
    for (CDrawObject* object : Members(objects)) {
        if (object == nullptr) continue;
        object->AppendPolylines(outlines, 0, 0);
        object->m_pDocument = nullptr;
        delete object;
    }
    objects.RemoveAll();
    // Fitted once after all outlines are gathered, so the parts of the symbol are scaled as one
    // picture.
    outlines.FitToRect(8, 8, 118, 120, TRUE);
    return TRUE;
}
