/*
 * Checks the symbol library against real files and folders in a temporary folder. The usual path
 * is to lay out group folders and files on disk, construct a CSymbolLibrary on the settings, call
 * SetFolder to read groups and items, run an operation, and then compare the library's lists with
 * what is on disk. Questions and error messages go to a scripted prompter, so an answer has to be
 * queued before the call that asks for it. Deletions go through a fake trash that moves files
 * within the temporary folder and can refuse a path, which lets the undoing of a half-finished
 * delete be checked.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>

#include "app/edit/NewSymbolGroupDlg.h"
#include "app/settings/AppSettings.h"
#include "app/symbols/FileItem.h"
#include "app/symbols/ShellFileOps.h"
#include "app/symbols/SymbolLibrary.h"
#include "app/symbols/SymbolStrings.h"
#include "drawing/DrawClasses.h"
#include "geometry/Polyline.h"
#include "platform/DocVersion.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "tests/TempFolder.h"
#include "tests/app/DocTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Creates the file, or replaces its content if it exists. An mtime of 0 leaves the time the system
// gave it; any other value becomes both access and modification time, in seconds, so that date
// sorting doesn't depend on how fast a test runs.
void Touch(const std::string& path, const std::string& bytes = "x", long mtime = 0)
{
    // The stream is a temporary and closes at the semicolon. It must be closed before utime,
    // because a later flush would set the modification time anew.
    std::ofstream(path, std::ios::binary) << bytes;
    if (mtime != 0) {
        utimbuf times{mtime, mtime};
        ::utime(path.c_str(), &times);
    }
}

// Keeps the library's own order, so comparing the result checks sorting and content at once.
std::vector<std::string> Titles(const CSymbolLibrary& library)
{
    std::vector<std::string> titles;
    for (int i = 0; i < library.GetItemCount(); ++i) titles.push_back(library.GetItem(i)->GetTitle());
    return titles;
}

// googletest builds a new fixture for each test, so folder, settings and recorded messages start
// fresh. The member order matters: scope refers to prompter and therefore has to be declared after
// it, which also means it is destroyed first.
class SymbolLibraryTest : public ::testing::Test {
protected:
    SymbolLibraryTest() { RegisterSymbolStrings(); }

    // Ends in a slash, unlike the result of Group, because the tests expect group and item paths
    // to be this text with "Group1/" and the like appended directly.
    std::string SymbolFolder() const { return folder.Path("Symbol") + "/"; }
    std::string Group(const std::string& name) const { return folder.Path("Symbol/" + name); }
    void MakeGroups(std::initializer_list<const char*> names)
    {
        for (const char* name : names) fs::create_directories(Group(name));
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : prompter.messages) texts.push_back(m.text);
        return texts;
    }

    CTempFolder folder{"symbols"};
    CAppSettings settings;
    ScriptedPrompter prompter;
    ScopedPrompter scope{prompter};
};

// A trash that records and may refuse a path.
struct FakeTrash {
    // Original paths in the order they were moved; a refused path is not added.
    std::vector<std::string> moved;
    std::string refuse;
    // The returned function holds a pointer to this object, so the FakeTrash must outlive the
    // CTrashCan made from it. The trash folder is copied into it.
    CTrashCan::MoveFn Fn(const std::string& trashFolder)
    {
        return [this, trashFolder](const std::string& path, std::string* inTrash, std::string* error) {
            // The whole path is compared as text, so refuse must be spelled just as the library
            // passes it. The check comes before anything is created, so a refusal leaves neither a
            // file nor a record behind.
            if (path == refuse) {
                *error = "Permission denied";
                return false;
            }
            // Only the last path component is kept: Symbol/Group1/a.vnl becomes files/a.vnl with
            // the record info/a.vnl.trashinfo. Two items of the same name would share one target,
            // so tests give them different names.
            const std::string target = trashFolder + "/files/" + fs::path(path).filename().string();
            fs::create_directories(trashFolder + "/files");
            fs::create_directories(trashFolder + "/info");
            Touch(trashFolder + "/info/" + fs::path(path).filename().string() + ".trashinfo");
            fs::rename(path, target);
            *inTrash = target;
            moved.push_back(path);
            return true;
        };
    }
};

}  // namespace

TEST(FileItemTest, ReadTakesTheFileAndTitleDropsFolderAndLastExtension)
{
    CTempFolder folder;
    // Two dots in the name show that the title loses just the last extension.
    const std::string path = folder.Write("Star.shape.vnl", "12345");
    CFileItem item;
    ASSERT_TRUE(item.Read(path));
    EXPECT_EQ(item.m_strPath, path);
    EXPECT_EQ(item.m_nSize, 5u);
    EXPECT_FALSE(item.m_bDirectory);
    EXPECT_GT(item.m_time, 0);
    EXPECT_EQ(item.m_nThumbnail, -1);
    EXPECT_EQ(item.GetTitle(), "Star.shape");

    // A missing file changes nothing.
    CFileItem kept = item;
    EXPECT_FALSE(item.Read(folder.Path("gone.vnl")));
    EXPECT_EQ(item.m_strPath, kept.m_strPath);
    EXPECT_EQ(item.m_nSize, kept.m_nSize);

    struct Case {
        const char* path;
        const char* title;
    };
    // A title is what lies between the last slash and the last dot after it. In "/a/.hidden"
    // nothing lies between them, so the title is empty; without a slash it is empty too. In
    // "/a/b.c/name" the dot belongs to the folder and is ignored.
    for (const Case& c : {Case{"/a/b/Heart.vnl", "Heart"}, Case{"/a/b/README", "README"}, Case{"/a/.hidden", ""},
                          Case{"NoFolder.vnl", ""}, Case{"/a/b.c/name", "name"}}) {
        CFileItem titled;
        titled.m_strPath = c.path;
        EXPECT_EQ(titled.GetTitle(), c.title) << c.path;
    }
}

TEST_F(SymbolLibraryTest, FirstStartCreatesTheFolderAndGroup1SelectedAndEmpty)
{
    CSymbolLibrary library(&settings);
    ASSERT_TRUE(library.SetFolder(SymbolFolder()));
    EXPECT_TRUE(IsFolder(Group("Group1")));
    EXPECT_EQ(library.GetGroups(), std::vector<std::string>{"Group1"});
    EXPECT_EQ(library.GetSelectedGroup(), 0);
    EXPECT_TRUE(library.GroupsExist());
    EXPECT_EQ(library.GetItemCount(), 0);
    EXPECT_EQ(library.GetGroupPath(), SymbolFolder() + "Group1/");

    // Once only.
    fs::create_directories(Group("Later"));
    // The second call is refused and reads nothing again: the folder stays the first one, and
    // "Later", although now on disk, does not show up among the groups.
    EXPECT_FALSE(library.SetFolder(folder.Path("Elsewhere/")));
    EXPECT_EQ(library.GetFolder(), SymbolFolder());
    EXPECT_EQ(library.GetGroups().size(), 1u);
}

TEST_F(SymbolLibraryTest, FoldersAreMadeWithTheUsersUmask)
{
    // The umask belongs to the whole process, so the old value is kept to be put back. With 022 a
    // folder asked for with 0777 ends up as 0755, which is what all the checks below expect.
    const mode_t old = ::umask(022);
    // None of the three levels exists yet, so the parents have to be created as well.
    const std::string path = folder.Path("a/b/c");
    EXPECT_TRUE(CreateFolderPath(path));
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    CSymbolLibrary library(&settings);
    ASSERT_TRUE(library.SetFolder(SymbolFolder()));
    ASSERT_TRUE(library.CreateGroup("Mine"));
    for (const std::string& made : {SymbolFolder(), Group("Group1"), Group("Mine")}) {
        ASSERT_EQ(::stat(made.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0755u) << made;
    }
    ::umask(old);
}

TEST_F(SymbolLibraryTest, GroupsAreSortedAndAStoredIndexBeyondThemSelectsTheFirst)
{
    MakeGroups({"beta", "Alpha", "gamma"});
    // A plain file beside the group folders must not be taken for a group.
    Touch(folder.Path("Symbol/loose.vnl"));
    // Three groups have indices 0 to 2, so 5 is out of range and the selection falls back to 0,
    // while the 2 used further down is the last valid index and is kept.
    settings.m_nSymbolGroup = 5;
    CSymbolLibrary library(&settings);
    ASSERT_TRUE(library.SetFolder(SymbolFolder()));
    EXPECT_EQ(library.GetGroups(), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    EXPECT_EQ(library.GetSelectedGroup(), 0);

    settings.m_nSymbolGroup = 2;
    CSymbolLibrary stored(&settings);
    ASSERT_TRUE(stored.SetFolder(SymbolFolder()));
    EXPECT_EQ(stored.GetSelectedGroup(), 2);
    // The default group is created only when the folder holds no group at all.
    EXPECT_FALSE(IsFolder(Group("Group1")));
}

TEST_F(SymbolLibraryTest, NewGroupProposesTheSmallestFreeNumber)
{
    struct Case {
        std::vector<const char*> groups;
        const char* proposed;
    };
    // The second case has a gap, and 2 is proposed rather than 4. In the third, "Other" keeps the
    // default group from being created, so 1 is still free.
    for (const Case& c : {Case{{"Group1", "Group2"}, "Group3"}, Case{{"Group1", "Group3"}, "Group2"},
                          Case{{"Other"}, "Group1"}}) {
        // Each case needs its own folder; in a shared one the groups of earlier cases would still
        // take up numbers.
        CTempFolder own{"groups"};
        for (const char* g : c.groups) fs::create_directories(own.Path(std::string("Symbol/") + g));
        CSymbolLibrary library(&settings);
        ASSERT_TRUE(library.SetFolder(own.Path("Symbol") + "/"));
        EXPECT_EQ(library.ProposeGroupName(), c.proposed);
    }
}

TEST_F(SymbolLibraryTest, CreatingAGroupSelectsItAndAnExistingOneIsRefusedWithMessage186)
{
    CSymbolLibrary library(&settings);
    ASSERT_TRUE(library.SetFolder(SymbolFolder()));
    ASSERT_TRUE(library.CreateGroup("Animals"));
    EXPECT_EQ(library.GetGroups(), (std::vector<std::string>{"Animals", "Group1"}));
    // The index was 0 before as well, but then it meant Group1. "Animals" sorts in front of it, so
    // 0 now names the new group.
    EXPECT_EQ(library.GetSelectedGroup(), 0);
    EXPECT_TRUE(prompter.messages.empty());

    // An existing name, an empty one, one with a separator and the parent folder are all refused
    // with one and the same message. Clearing the list in each round proves that it is shown once
    // per attempt.
    for (const char* bad : {"Animals", "", "a/b", ".."}) {
        prompter.messages.clear();
        EXPECT_FALSE(library.CreateGroup(bad)) << bad;
        EXPECT_EQ(Messages(), std::vector<std::string>{LoadString(IDS_SYMBOL_GROUP_FAILED)}) << bad;
    }
    EXPECT_EQ(library.GetGroups().size(), 2u);
}

TEST_F(SymbolLibraryTest, FilesOfAnyExtensionAreListedAndSortedByNameDateAndSize)
{
    MakeGroups({"Group1"});
    // Sizes and dates run against the names: A has 3 bytes and time 3000, b 2 and 2000, c 1 and
    // 1000. Ascending by date or size therefore gives c, b, A, which cannot be mistaken for
    // ascending by name.
    Touch(Group("Group1/b.vnl"), "22", 2000);
    Touch(Group("Group1/A.vnl"), "333", 3000);
    Touch(Group("Group1/c.txt"), "1", 1000);
    // A folder inside a group is not an item, so three titles are expected and not four.
    fs::create_directories(Group("Group1/sub"));
    CSymbolLibrary library(&settings);
    ASSERT_TRUE(library.SetFolder(SymbolFolder()));
    EXPECT_EQ(Titles(library), (std::vector<std::string>{"A", "b", "c"}));

    // Header clicks: Name again descends, once more ascends; Date ascends.
    library.OnHeaderClick(CSymbolLibrary::kSortName);
    EXPECT_EQ(Titles(library), (std::vector<std::string>{"c", "b", "A"}));
    EXPECT_TRUE(library.IsSortReverse());
    library.OnHeaderClick(CSymbolLibrary::kSortName);
    EXPECT_EQ(Titles(library), (std::vector<std::string>{"A", "b", "c"}));
    library.OnHeaderClick(CSymbolLibrary::kSortDate);
    EXPECT_EQ(library.GetSortKey(), CSymbolLibrary::kSortDate);
    EXPECT_FALSE(library.IsSortReverse());
    EXPECT_EQ(Titles(library), (std::vector<std::string>{"c", "b", "A"}));
    // Arrange turns the direction round when the key is already the current one, just as a header
    // click does.
    library.Arrange(CSymbolLibrary::kSortDate);
    EXPECT_EQ(Titles(library), (std::vector<std::string>{"A", "b", "c"}));
    // Arrange by name from date descending starts ascending.
    library.Arrange(CSymbolLibrary::kSortName);
    EXPECT_FALSE(library.IsSortReverse());
    // SetSort takes the direction as given instead of toggling it.
    library.SetSort(CSymbolLibrary::kSortSize, FALSE);
    EXPECT_EQ(Titles(library), (std::vector<std::string>{"c", "b", "A"}));
    // Another key keeps the order; equal keys keep theirs (stable).
    library.SetSort(7, TRUE);
    EXPECT_EQ(Titles(library), (std::vector<std::string>{"c", "b", "A"}));
    Touch(Group("Group1/B.vnl"), "55", 2000);
    library.SetSort(CSymbolLibrary::kSortName, FALSE);
    // The new file is seen only after the group is read from disk again; sorting alone works on
    // the items already loaded.
    library.LoadGroup();
    // "b" and "B" differ only in case and share a date, and the order in which a directory is read
    // is not fixed. Their order is left open and just the first and last titles are checked.
    const auto titles = Titles(library);
    ASSERT_EQ(titles.size(), 4u);
    EXPECT_EQ(titles[0], "A");
    EXPECT_EQ(titles[3], "c");
}

TEST_F(SymbolLibraryTest, NewSymbolPathsCountUpAndAddedItemsAreAppended)
{
    CSymbolLibrary library(&settings);
    // Without a folder no group is selected, and the empty path says so.
    EXPECT_EQ(library.MakeNewSymbolPath(), "");
    ASSERT_TRUE(library.SetFolder(SymbolFolder()));
    const std::string first = library.MakeNewSymbolPath();
    EXPECT_EQ(first, SymbolFolder() + "Group1/New Symbol.vnl");
    // The path is just a proposal, so the test creates the file itself. It has to exist before
    // AddSymbolItem, which returns the index of the new item, or -1 for a missing file with the
    // list left as it was.
    Touch(first);
    EXPECT_EQ(library.AddSymbolItem(first), 0);
    const std::string second = library.MakeNewSymbolPath();
    EXPECT_EQ(second, SymbolFolder() + "Group1/New Symbol(2).vnl");
    Touch(second);
    EXPECT_EQ(library.AddSymbolItem(second), 1);
    EXPECT_EQ(library.MakeNewSymbolPath(), SymbolFolder() + "Group1/New Symbol(3).vnl");
    EXPECT_EQ(library.AddSymbolItem(folder.Path("none.vnl")), -1);
    EXPECT_EQ(library.GetItemCount(), 2);
}

TEST_F(SymbolLibraryTest, RenamingASymbolChecksTheNameAndNeverReplacesAFile)
{
    MakeGroups({"Group1"});
    // The contents differ so that an overwritten file would be noticed, not just a missing one.
    Touch(Group("Group1/Star.vnl"), "star");
    Touch(Group("Group1/Moon.vnl"), "moon");
    CSymbolLibrary library(&settings);
    ASSERT_TRUE(library.SetFolder(SymbolFolder()));
    ASSERT_EQ(Titles(library), (std::vector<std::string>{"Moon", "Star"}));

    // Index 1 is Star, since Moon sorts before it. A forbidden character ends the rename with a
    // message and leaves the file where it was.
    EXPECT_EQ(library.RenameSymbol(1, "a:b"), CSymbolLibrary::kRenameBadName);
    EXPECT_EQ(Messages(), std::vector<std::string>{LoadString(IDS_BAD_GROUP_NAME)});
    EXPECT_EQ(LoadString(IDS_BAD_GROUP_NAME),
              "A name cannot contain any of the following characters:\n\n   \\ / : * ? \" < > |");
    EXPECT_TRUE(fs::exists(Group("Group1/Star.vnl")));

    prompter.messages.clear();
    // Moon.vnl is taken. The message carries the system's own error text, and file contents and
    // item title both stay as they were.
    EXPECT_EQ(library.RenameSymbol(1, "Moon"), CSymbolLibrary::kRenameFailed);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].text.find("File exists"), std::string::npos) << prompter.messages[0].text;
    EXPECT_EQ(ReadBytes(Group("Group1/Star.vnl")), std::vector<BYTE>({'s', 't', 'a', 'r'}));
    EXPECT_EQ(ReadBytes(Group("Group1/Moon.vnl")), std::vector<BYTE>({'m', 'o', 'o', 'n'}));
    EXPECT_EQ(library.GetItem(1)->GetTitle(), "Star");

    // An empty name is not an error but has a result of its own. Star keeps its path, so the next
    // call can still rename it.
    EXPECT_EQ(library.RenameSymbol(1, ""), CSymbolLibrary::kRenameNothing);
    // The name is given without an extension and the old one is kept, so Star.vnl becomes Sun.vnl.
    EXPECT_EQ(library.RenameSymbol(1, "Sun"), CSymbolLibrary::kRenameDone);
    EXPECT_EQ(library.GetItem(1)->m_strPath, Group("Group1/Sun.vnl"));
    EXPECT_TRUE(fs::exists(Group("Group1/Sun.vnl")));
    EXPECT_FALSE(fs::exists(Group("Group1/Star.vnl")));
}

TEST_F(SymbolLibraryTest, RenamingAGroupMovesItsItemsAndRefusesAnExistingFolder)
{
    MakeGroups({"Group1", "Group2"});
    Touch(Group("Group1/Star.vnl"));
    Touch(Group("Group2/kept.vnl"));
    CSymbolLibrary library(&settings);
    ASSERT_TRUE(library.SetFolder(SymbolFolder()));

    // RenameGroup works on the selected group, here Group1 at index 0.
    EXPECT_FALSE(library.RenameGroup("Group2"));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].text.find("File exists"), std::string::npos);
    EXPECT_TRUE(fs::exists(Group("Group1/Star.vnl")));
    EXPECT_TRUE(fs::exists(Group("Group2/kept.vnl")));
    EXPECT_EQ(library.GetGroups(), (std::vector<std::string>{"Group1", "Group2"}));

    ASSERT_TRUE(library.RenameGroup("Zoo"));
    EXPECT_EQ(library.GetGroups(), (std::vector<std::string>{"Group2", "Zoo"}));
    // "Zoo" sorts after "Group2", so the selection moves from 0 to 1 to stay with the renamed
    // group.
    EXPECT_EQ(library.GetSelectedGroup(), 1);
    // Items hold full paths, so these must be rewritten along with the folder or they would point
    // into a folder that is gone.
    EXPECT_EQ(library.GetItem(0)->m_strPath, Group("Zoo/Star.vnl"));
    EXPECT_TRUE(fs::exists(Group("Zoo/Star.vnl")));
}

TEST_F(SymbolLibraryTest, RenameNoReplaceRefusesExistingFilesAndFolders)
{
    const std::string a = folder.Write("a", "A");
    const std::string b = folder.Write("b", "B");
    std::string error;
    EXPECT_FALSE(RenameNoReplace(a, b, &error));
    EXPECT_EQ(error, "File exists");
    // A plain POSIX rename would have replaced b without an error.
    EXPECT_EQ(ReadBytes(b), std::vector<BYTE>{'B'});
    // Both folders are empty on purpose: a plain rename fails on a filled target folder but
    // replaces an empty one, so this is the case that needs the extra guard.
    fs::create_directories(folder.Path("d1"));
    fs::create_directories(folder.Path("d2"));
    EXPECT_FALSE(RenameNoReplace(folder.Path("d1"), folder.Path("d2"), &error));
    EXPECT_TRUE(RenameNoReplace(a, folder.Path("c"), &error));
    EXPECT_EQ(ReadBytes(folder.Path("c")), std::vector<BYTE>{'A'});
    EXPECT_FALSE(RenameNoReplace(folder.Path("gone"), folder.Path("x"), &error));
    EXPECT_EQ(error, "No such file or directory");
}

TEST_F(SymbolLibraryTest, PathsLongerThan260CharactersWork)
{
    // Each round adds 41 characters until there are at least 400. The single names stay short, so
    // it is the length of the whole path that is tested and not the file system's limit for one
    // name.
    std::string deep = folder.Path("");
    while (deep.size() < 400) deep += std::string(40, 'd') + "/";
    const std::string symbols = deep + "Symbol/";
    CSymbolLibrary library(&settings);
    ASSERT_TRUE(library.SetFolder(symbols));
    const std::string path = library.MakeNewSymbolPath();
    ASSERT_GT(path.size(), 400u);
    Touch(path);
    ASSERT_EQ(library.AddSymbolItem(path), 0);
    const std::string longName(120, 'n');
    ASSERT_EQ(library.RenameSymbol(0, longName), CSymbolLibrary::kRenameDone);
    EXPECT_EQ(library.GetItem(0)->GetTitle(), longName);
    EXPECT_TRUE(fs::exists(symbols + "Group1/" + longName + ".vnl"));
}

TEST_F(SymbolLibraryTest, DeletingAskesFirstAndTheLastGroupEmptiesTheList)
{
    MakeGroups({"Group1", "Group2"});
    Touch(Group("Group1/a.vnl"));
    CSymbolLibrary library(&settings);
    ASSERT_TRUE(library.SetFolder(SymbolFolder()));
    FakeTrash fake;
    // With the move function passed in, the user's real trash is never touched.
    CTrashCan trash(fake.Fn(folder.Path("Trash")));

    prompter.QueueAnswer(IDNO);
    // Answering No gives false and calls no move, which is why moved holds two paths at the end
    // and not three.
    EXPECT_FALSE(library.DeleteGroup(trash));
    EXPECT_TRUE(fs::exists(Group("Group1")));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Move \"Group1\" to the trash?");
    // The mask strips the icon and default button bits and leaves the kind of buttons.
    EXPECT_EQ(prompter.messages[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));

    prompter.QueueAnswer(IDYES);
    ASSERT_TRUE(library.DeleteGroup(trash));
    EXPECT_EQ(library.GetGroups(), std::vector<std::string>{"Group2"});
    EXPECT_EQ(library.GetSelectedGroup(), 0);
    prompter.QueueAnswer(IDYES);
    ASSERT_TRUE(library.DeleteGroup(trash));
    EXPECT_TRUE(library.GetGroups().empty());
    // With no group left the index is -1 and, unlike on a first start, no Group1 is created. New
    // symbols have no place to go, hence the empty path below.
    EXPECT_EQ(library.GetSelectedGroup(), -1);
    EXPECT_FALSE(library.GroupsExist());
    EXPECT_EQ(library.GetItemCount(), 0);
    EXPECT_EQ(library.MakeNewSymbolPath(), "");
    EXPECT_EQ(fake.moved.size(), 2u);
}

TEST_F(SymbolLibraryTest, WhenTheTrashRefusesAFileNothingIsDeletedAndTheUserIsTold)
{
    MakeGroups({"Group1"});
    for (const char* name : {"a.vnl", "b.vnl", "c.vnl"}) Touch(Group(std::string("Group1/") + name), name);
    CSymbolLibrary library(&settings);
    ASSERT_TRUE(library.SetFolder(SymbolFolder()));
    FakeTrash fake;
    // The last of the three is refused, so a and b are already in the trash when the failure comes
    // and have to be brought back.
    fake.refuse = Group("Group1/c.vnl");
    CTrashCan trash(fake.Fn(folder.Path("Trash")));
    prompter.QueueAnswer(IDYES);
    EXPECT_FALSE(library.DeleteSymbols({0, 1, 2}, trash));
    // The question comes first, the report of the failure second.
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0], "Move these 3 items to the trash?");
    EXPECT_EQ(Messages()[1], "\"c.vnl\" could not be moved to the trash:\nPermission denied\n\nNothing was deleted.");
    // The two that went are back, their trash records gone.
    for (const char* name : {"a.vnl", "b.vnl", "c.vnl"}) EXPECT_TRUE(fs::exists(Group(std::string("Group1/") + name)));
    EXPECT_TRUE(fs::is_empty(folder.Path("Trash/files")));
    EXPECT_TRUE(fs::is_empty(folder.Path("Trash/info")));
    EXPECT_EQ(library.GetItemCount(), 3);

    fake.refuse.clear();
    prompter.QueueAnswer(IDYES);
    // Index 1 is b.vnl.
    EXPECT_TRUE(library.DeleteSymbols({1}, trash));
    EXPECT_EQ(Titles(library), (std::vector<std::string>{"a", "c"}));
    // Nothing selected: the group is read again without a question.
    prompter.messages.clear();
    Touch(Group("Group1/d.vnl"));
    EXPECT_TRUE(library.DeleteSymbols({}, trash));
    EXPECT_TRUE(prompter.messages.empty());
    // a and c were left and d was just added on disk, so a count of 3 shows that the folder was
    // read again.
    EXPECT_EQ(library.GetItemCount(), 3);
}

TEST_F(SymbolLibraryTest, SortAndGroupGoToTheSettings)
{
    MakeGroups({"Group1", "Group2"});
    // The sort settings are read by the constructor, so they must be set before the library is
    // made and are already in effect before SetFolder.
    settings.m_nSymbolSortKey = 1;
    settings.m_bSymbolSortReverse = TRUE;
    CSymbolLibrary library(&settings);
    EXPECT_EQ(library.GetSortKey(), 1);
    EXPECT_TRUE(library.IsSortReverse());
    ASSERT_TRUE(library.SetFolder(SymbolFolder()));
    library.SelectGroup(1);
    // Name is not the current key, so sorting starts ascending and the stored reverse flag turns
    // from TRUE to FALSE.
    library.Arrange(CSymbolLibrary::kSortName);
    library.StoreSettings();
    EXPECT_EQ(settings.m_nSymbolSortKey, 0);
    EXPECT_FALSE(settings.m_bSymbolSortReverse);
    EXPECT_EQ(settings.m_nSymbolGroup, 1);
}

TEST_F(SymbolLibraryTest, ThumbnailOutlinesAreFittedIntoTheDrawingArea)
{
    RegisterDrawingClasses();
    CVantreliaDoc doc;
    doc.OnNewDocument();
    const std::string path = folder.Path("box.vnl");
    ASSERT_TRUE(WriteBoxSymbol(path, 10000, 10000, 40000, 10000));

    CPolyPolyline outlines;
    ASSERT_TRUE(CSymbolLibrary::LoadThumbnailOutlines(&doc, path, outlines));
    // The drawing area runs from 8 to 118 across and from 8 to 120 down, so 110 by 112 are
    // available.
    const CRect r = outlines.GetBoundRect();
    EXPECT_GE(r.left, 8);
    EXPECT_LE(r.right, 118);
    EXPECT_GE(r.top, 8);
    EXPECT_LE(r.bottom, 120);
    // Keeping its 4:1 aspect, the box takes the whole width.
    EXPECT_NEAR(r.right - r.left, 110, 1);
    // At full width the height is 110 / 4 = 27.5. Multiplying by 4 also magnifies the rounding to
    // whole units, so the tolerance is wider here: heights from 26 to 29 pass.
    EXPECT_NEAR((r.bottom - r.top) * 4, 110, 6);

    CPolyPolyline none;
    // A file that is no symbol and a null document both give false instead of an outline.
    EXPECT_FALSE(CSymbolLibrary::LoadThumbnailOutlines(&doc, folder.Write("x.txt", "text"), none));
    EXPECT_FALSE(CSymbolLibrary::LoadThumbnailOutlines(nullptr, path, none));
}

TEST(CompareNoCaseTest, IgnoresCaseOfAsciiAndOtherLetters)
{
    EXPECT_EQ(CompareNoCase("abc", "ABC"), 0);
    EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
    EXPECT_GT(CompareNoCase("b", "A"), 0);
    // When one text is the beginning of the other, the shorter comes first.
    EXPECT_LT(CompareNoCase("ab", "abc"), 0);
    // A stray byte compares as itself and never reads past the end.
    EXPECT_NE(CompareNoCase(std::string("\xC3"), std::string("\xC3\xA9")), 0);
    // E2 82 is the start of a three-byte UTF-8 character whose last byte is missing; even so,
    // equal texts must compare as equal.
    EXPECT_EQ(CompareNoCase(std::string("\xE2\x82"), std::string("\xE2\x82")), 0);
}
