// The symbol library on disk: groups (folders), their symbol files, sorting and the file commands.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/symbols/FileItem.h"
#include "platform/Types.h"

class CAppSettings;
class CPolyPolyline;
class CTrashCan;
class CVantreliaDoc;

// The symbol library as the symbol pane works on it: the symbol folder, its
// groups (the sub-folders, sorted), the files of the selected group with
// their sort order, and the commands that create, rename and delete groups
// and symbols. Paths use "/" and are never cut to a fixed length; the symbol
// folder path ends with "/".
class CSymbolLibrary {
public:
    enum SortKey { kSortName = 0, kSortDate = 1, kSortSize = 2 };
    enum RenameResult { kRenameNothing, kRenameDone, kRenameBadName, kRenameFailed };

    // The sort key and direction start from the settings (may be null).
    explicit CSymbolLibrary(CAppSettings* settings);
    ~CSymbolLibrary();
    CSymbolLibrary(const CSymbolLibrary&) = delete;
    CSymbolLibrary& operator=(const CSymbolLibrary&) = delete;

    // Once per library: keeps the folder, creates it when missing, lists the
    // groups selecting the stored "SymbolGroup", and makes the first group
    // (Group1) when there is none. Later calls do nothing and return FALSE.
    BOOL SetFolder(const std::string& folder);
    BOOL IsInitialised() const { return m_bInitialised; }
    const std::string& GetFolder() const { return m_strFolder; }

    // ---- groups
    // Lists the sub-folders again and selects the index (the first group
    // when the index names none), then loads that group.
    void FillGroups(int index);
    const std::vector<std::string>& GetGroups() const { return m_groups; }
    int GetSelectedGroup() const { return m_nGroup; }
    BOOL GroupsExist() const { return m_groups.empty() ? FALSE : TRUE; }
    // Selects a listed group and loads it.
    void SelectGroup(int index);
    // The folder of the selected group, ending with "/"; empty without one.
    std::string GetGroupPath() const;
    // Reads the files of the selected group again, then sorts them.
    void LoadGroup();

    // ---- items
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    CFileItem* GetItem(int index) const;

    // ---- sorting
    // Stores key and direction and sorts stably: name case-insensitively,
    // date, size; another key keeps the order.
    void SetSort(int key, BOOL reverse);
    // Arrange > Name / Date: descending only when that key was already
    // sorted ascending; otherwise ascending.
    void Arrange(int key);
    // A click on a header column: the same rule for the column's key.
    void OnHeaderClick(int column) { Arrange(column); }
    int GetSortKey() const { return m_nSortKey; }
    BOOL IsSortReverse() const { return m_bSortReverse; }

    // ---- group commands
    // "Group" followed by the smallest number from 1 whose folder is free.
    std::string ProposeGroupName() const;
    // Creates the group's folder and selects it; message 186 when it exists
    // already or cannot be made.
    BOOL CreateGroup(const std::string& name);
    // Renames the selected group's folder, never over an existing one (the
    // system's reason is shown); the items follow into the new folder.
    BOOL RenameGroup(const std::string& name);
    // Moves the selected group's folder to the trash after the user agreed;
    // the next group is selected, or the list empties with the last.
    BOOL DeleteGroup(CTrashCan& trash);

    // ---- symbol commands
    // Moves the files of the items to the trash after the user agreed, and
    // reloads the group when they went (or when none was given).
    BOOL DeleteSymbols(const std::vector<int>& indices, CTrashCan& trash);
    // Renames a symbol's file to text + ".vnl" in its folder. A text with
    // one of \ / : * ? " < > | shows message 180; an existing file of that
    // name is never replaced (the system's reason is shown).
    RenameResult RenameSymbol(int index, const std::string& text);
    // A free path for a new symbol in the selected group: "New Symbol.vnl",
    // then "New Symbol(2).vnl", ...; empty without a selected group.
    std::string MakeNewSymbolPath() const;
    // Appends an item for the file; its index, or -1 when it is not there.
    int AddSymbolItem(const std::string& path);

    // The sort key, direction and the selected group go to the settings.
    void StoreSettings() const;

    // The outlines of a symbol file fitted into the thumbnail's drawing
    // area (8, 8, 118, 120) of a 128 x 128 picture; FALSE when the file
    // gives no objects.
    static BOOL LoadThumbnailOutlines(CVantreliaDoc* doc, const std::string& path, CPolyPolyline& outlines);

private:
    void ClearItems();
    void InsertGroupSorted(const std::string& name);

    CAppSettings* m_pSettings;
    std::string m_strFolder;
    std::vector<std::string> m_groups;
    int m_nGroup = -1;
    std::vector<std::unique_ptr<CFileItem>> m_items;
    int m_nSortKey = 0;
    BOOL m_bSortReverse = FALSE;
    BOOL m_bInitialised = FALSE;
};

// Compares two UTF-8 texts without regard to case; <0, 0 or >0.
int CompareNoCase(const std::string& a, const std::string& b);
