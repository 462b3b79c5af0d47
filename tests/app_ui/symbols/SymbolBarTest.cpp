// The symbol library pane in the main window, with a data folder of its own.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include <QPushButton>
#include <QTimer>

#include "app/document/ReplaceFontDlg.h"
#include "app/edit/NewSymbolGroupDlg.h"
#include "app/ui/dialogs/NewSymbolGroupDialog.h"
#include "app/settings/AppSettings.h"
#include "app/shell/CommandIds.h"
#include "app/symbols/SymbolStrings.h"
#include "app/ui/frame/MenuBuilder.h"
#include "app/ui/symbols/SymbolBar.h"
#include "app/ui/symbols/SymbolDragData.h"
#include "app/view/VantreliaView.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawText.h"
#include "drawing/PolylineFont.h"
#include "platform/StringTable.h"
#include "tests/TestFonts.h"
#include "tests/app_ui/ProgramFixture.h"

namespace fs = std::filesystem;

namespace {

// XDG_DATA_HOME points at a fresh folder for the test, so the library and
// the trash are the test's own. HOME goes there too: the desktop's trash
// takes a file on another file system than the home folder into that file
// system's own trash (/tmp is often a file system of its own).
struct DataHome {
    // Runs after both members are built, so the folder exists when the variables are pointed at
    // it. The old value is copied into a string first, since the pointer from getenv may not
    // survive a later setenv.
    DataHome()
    {
        for (Variable& v : variables) {
            if (const char* old = std::getenv(v.name)) v.previous = old;
            ::setenv(v.name, home.Dir().c_str(), 1);
        }
    }
    // A variable that was unset before is removed again and not left empty. The members are
    // destroyed after this body, so the environment no longer names the folder when it goes.
    ~DataHome()
    {
        for (const Variable& v : variables) {
            if (v.previous)
                ::setenv(v.name, v.previous->c_str(), 1);
            else
                ::unsetenv(v.name);
        }
    }
    CTempFolder home{"data-home"};
    // An empty optional means that the variable was not set at all, which is different from set to
    // nothing.
    struct Variable {
        const char* name;
        std::optional<std::string> previous;
    };
    Variable variables[2] = {{"XDG_DATA_HOME", {}}, {"HOME", {}}};
};

// DataHome is the first base, so the environment is redirected before the program fixture is built
// and restored after it is torn down. In the other order the program could look into the real home
// folder.
struct SymbolPaneTest : DataHome, ProgramFixture {
    SymbolPaneTest() { RegisterSymbolStrings(); }

    // The library folder the program uses under the test's data home.
    std::string SymbolFolder() const
    {
        // Ends in a slash, so that tests can append a group or a file name directly.
        return (home.Dir() / "Corvane Corporation" / "Vantrelia" / "Symbol").string() + "/";
    }
    void MakeGroups(std::initializer_list<const char*> names)
    {
        // Used before Start, so that the pane finds these groups when it is given its folder. The
        // parent folders are created along with them.
        for (const char* name : names) fs::create_directories(SymbolFolder() + name);
    }
    // Start-up as the program has it: the data folder, then the document's
    // view hands the pane its folder.
    void Start()
    {
        // The order matters: the folder must be known before the document is made, because the
        // view's first update passes it to the pane. The view command is a toggle and the pane is
        // hidden at first, so calling Start twice would hide it again.
        app.m_strDataFolder = host->CreateCommonDataFolder(CVantreliaApp::kAppName);
        ASSERT_FALSE(app.m_strDataFolder.empty());
        ASSERT_TRUE(host->NewDocument());
        Trigger(ID_VIEW_SYMBOL);
        ASSERT_TRUE(Bar()->isVisible());
    }
    CSymbolBar* Bar() { return Frame()->GetSymbolBar(); }
    bool Enabled(UINT id) { return Bar()->GetButton(id)->isEnabled(); }
    // The titles in the model's row order, which is the sorted order the user sees.
    std::vector<std::string> Titles()
    {
        std::vector<std::string> titles;
        CSymbolListModel* model = Bar()->GetModel();
        for (int row = 0; row < model->rowCount(); ++row)
            titles.push_back(model->index(row, 0).data().toString().toStdString());
        return titles;
    }
    void Select(int row)
    {
        QAbstractItemView* view = Bar()->GetCurrentView();
        // Sets the current row as well as the selection and drops what was selected before, like a
        // plain click on the item.
        view->selectionModel()->setCurrentIndex(Bar()->GetModel()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // A symbol file of one 30 x 10 mm box, written by another document.
    void WriteBoxSymbol(const std::string& path) { EXPECT_TRUE(::WriteBoxSymbol(path, 10000, 20000, 30000, 10000)); }
    QLineEdit* OpenLabelEditor(QAbstractItemView* view)
    {
        // A closed editor can linger under the viewport until Qt deletes it, so only a visible one
        // counts as open.
        for (QLineEdit* edit : view->viewport()->findChildren<QLineEdit*>())
            if (edit->isVisible()) return edit;
        return nullptr;
    }
    CRect PageBounds()
    {
        CRect bounds;
        // The rectangle around the objects on the current page taken together.
        Doc()->m_pCurPage->m_objects.GetBoundRect(bounds);
        return bounds;
    }

    // What one dialog showed when it opened, before the answer was typed in.
    struct Asked {
        std::string name;
        std::string title;
    };
    // The next "New Group" dialog shows the proposed name and its caption
    // (recorded), takes `answer` and OK.
    void AnswerGroupDialog(const std::string& answer)
    {
        // Must be called before the click that opens the dialog: the click doesn't return while
        // the modal dialog runs, and the timer fires inside the dialog's own event loop. The
        // answer is captured by value because this function has returned by then.
        QTimer::singleShot(0, [this, answer] {
            auto* window = dynamic_cast<CNewSymbolGroupDialog*>(QApplication::activeModalWidget());
            // Without a dialog nothing is recorded, and the test notices it by the missing entry
            // in asked.
            if (window == nullptr) return;
            auto* edit = static_cast<QLineEdit*>(window->Control(CNewSymbolGroupDlg::IDC_NAME));
            asked.push_back({edit->text().toStdString(), window->windowTitle().toStdString()});
            edit->setText(QString::fromStdString(answer));
            static_cast<QPushButton*>(window->Control(IDOK))->click();
            // If OK did not close the dialog it is cancelled here; otherwise its event loop would
            // go on and the test would hang.
            if (window->isVisible()) window->reject();
        });
    }
    // Collects the dialogs in the order they were answered, so back() is the latest.
    std::vector<Asked> asked;
    CNewSymbolGroupRunner groupRunner;
};

}  // namespace

TEST_F(SymbolPaneTest, FirstStartMakesGroup1SelectedAndEmpty)
{
    // Shows that the Group1 found below was made by the start and not left over.
    EXPECT_FALSE(fs::exists(SymbolFolder()));
    Start();
    EXPECT_TRUE(fs::is_directory(SymbolFolder() + "Group1"));
    QComboBox* groups = Bar()->GetGroupList();
    ASSERT_EQ(groups->count(), 1);
    EXPECT_EQ(groups->currentText(), QStringLiteral("Group1"));
    EXPECT_EQ(Bar()->GetModel()->rowCount(), 0);
    // Document and pane refer to each other; both directions are set up by the start.
    EXPECT_EQ(Doc()->m_pSymbolPane, Bar());
    EXPECT_EQ(Bar()->GetDocument(), Doc());
    // Groups exist; nothing is selected.
    EXPECT_TRUE(Enabled(ID_SYMBOL_NEW_GROUP));
    EXPECT_TRUE(Enabled(ID_SYMBOL_RENAME_GROUP));
    EXPECT_TRUE(Enabled(ID_SYMBOL_DELETE_GROUP));
    // Insert and delete act on a selected symbol, and the new group has none.
    EXPECT_FALSE(Enabled(ID_SYMBOL_INSERT));
    EXPECT_FALSE(Enabled(ID_SYMBOL_DELETE));
    // View > Symbol hides and shows the pane.
    Trigger(ID_VIEW_SYMBOL);
    EXPECT_FALSE(Bar()->isVisible());
    Trigger(ID_VIEW_SYMBOL);
    EXPECT_TRUE(Bar()->isVisible());
    // A later initial update (an open) hands over the document only.
    ASSERT_TRUE(host->NewDocument());
    EXPECT_EQ(Doc()->m_pSymbolPane, Bar());
    // The group list is not filled a second time, which would show as a count of 2.
    EXPECT_EQ(Bar()->GetGroupList()->count(), 1);
}

TEST_F(SymbolPaneTest, NewGroupProposesTheFirstFreeNumberAndSelectsTheNewGroup)
{
    // The gap at 2 tells the first free number from one past the highest, which would be Group4.
    MakeGroups({"Group1", "Group3"});
    Start();
    AnswerGroupDialog("Group2");
    Bar()->GetButton(ID_SYMBOL_NEW_GROUP)->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].name, "Group2");
    EXPECT_EQ(asked[0].title, "New Group");
    // The new group becomes the current one, which the rename further down relies on.
    EXPECT_EQ(Bar()->GetGroupList()->currentText(), QStringLiteral("Group2"));
    EXPECT_TRUE(fs::is_directory(SymbolFolder() + "Group2"));

    // With Group1..3 it proposes Group4; an existing name is refused.
    AnswerGroupDialog("Group1");
    Bar()->GetButton(ID_SYMBOL_NEW_GROUP)->click();
    EXPECT_EQ(asked.back().name, "Group4");
    // One message in the whole test so far: the first group was accepted silently, the second
    // refused.
    EXPECT_EQ(Messages(), std::vector<std::string>{LoadString(IDS_SYMBOL_GROUP_FAILED)});
    EXPECT_EQ(Bar()->GetGroupList()->count(), 3);

    // Rename asks with the current name and its own title.
    AnswerGroupDialog("Shapes");
    Bar()->GetButton(ID_SYMBOL_RENAME_GROUP)->click();
    // The refused name left Group2 selected, so Group2 is the group offered for renaming.
    EXPECT_EQ(asked.back().name, "Group2");
    EXPECT_EQ(asked.back().title, "Rename Group");
    EXPECT_EQ(Bar()->GetGroupList()->currentText(), QStringLiteral("Shapes"));
    EXPECT_TRUE(fs::is_directory(SymbolFolder() + "Shapes"));
}

TEST_F(SymbolPaneTest, AddSymbolTwiceNamesTheFilesAndOpensTheSecondLabel)
{
    Start();
    // Hidden on purpose: adding a symbol has to bring the pane back.
    Bar()->hide();
    DrawBox(10000);
    CVantreliaView* view = session.GetView();
    // Selects the box just drawn, the head of the page's object list, as the content of the
    // symbol.
    view->SelectObject(static_cast<CDrawObject*>(Doc()->m_pCurPage->m_objects.GetHead()), FALSE);
    ASSERT_EQ(Doc()->AddSymbol(view->GetSelection()), 1);
    EXPECT_TRUE(Bar()->isVisible());
    // Lets the work started by the first symbol finish before the second is added.
    QApplication::processEvents();
    // The second time through the pane's own "Regist" button, which runs
    // the view's Add Symbol.
    Frame()->OnIdle();
    ASSERT_TRUE(Enabled(ID_ADD_SYMBOL));
    Bar()->GetButton(ID_ADD_SYMBOL)->click();
    QApplication::processEvents();
    EXPECT_TRUE(fs::exists(SymbolFolder() + "Group1/New Symbol.vnl"));
    EXPECT_TRUE(fs::exists(SymbolFolder() + "Group1/New Symbol(2).vnl"));
    // Both symbols get the same base name; the second takes the suffix (2) because the first file
    // already exists.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"New Symbol", "New Symbol(2)"}));
    // Row 1 is the second symbol: selection and focus have moved on from the first.
    EXPECT_EQ(Bar()->GetSelectedRows(), std::vector<int>{1});
    EXPECT_EQ(Bar()->GetFocusedRow(), 1);
    QLineEdit* editor = OpenLabelEditor(Bar()->GetIconView());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("New Symbol(2)"));

    // Typing a name renames the file, ".vnl" added.
    editor->setText(QStringLiteral("Box"));
    // Qt's item delegate commits the editor through a queued call after Return, so the file is
    // renamed during processEvents below and not inside keyClick.
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(fs::exists(SymbolFolder() + "Group1/Box.vnl"));
    EXPECT_FALSE(fs::exists(SymbolFolder() + "Group1/New Symbol(2).vnl"));
    EXPECT_EQ(Titles()[1], "Box");
}

TEST_F(SymbolPaneTest, RenamingChecksTheNameAndNeverReplacesAFile)
{
    MakeGroups({"Group1"});
    WriteBoxSymbol(SymbolFolder() + "Group1/Moon.vnl");
    WriteBoxSymbol(SymbolFolder() + "Group1/Star.vnl");
    Start();
    // Read before any renaming; comparing the bytes later shows that Moon was not replaced, which
    // its mere existence would not.
    const auto moonBytes = ReadBytes(SymbolFolder() + "Group1/Moon.vnl");
    // Moon and Star are sorted by name, so row 1 is Star.
    Select(1);
    struct Case {
        const char* text;
        std::string message;
    };
    // The first name fails the check of the name itself, the second is well formed but belongs to
    // another file.
    for (const Case& c : {Case{"a:b", LoadString(IDS_BAD_GROUP_NAME)}, Case{"Moon", "File exists"}}) {
        // One message per case, so those of the case before are dropped.
        prompter.messages.clear();
        Bar()->OnCommand(ID_SYMBOL_RENAME);
        QLineEdit* editor = OpenLabelEditor(Bar()->GetIconView());
        ASSERT_NE(editor, nullptr) << c.text;
        editor->setText(QString::fromUtf8(c.text));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(prompter.messages.size(), 1u) << c.text;
        // Searched for as a part of the text, since the message may say more than the expected
        // words.
        EXPECT_NE(prompter.messages[0].text.find(c.message), std::string::npos) << prompter.messages[0].text;
        // Star keeps its name after each refusal, so the second case starts from the same state as
        // the first.
        EXPECT_TRUE(fs::exists(SymbolFolder() + "Group1/Star.vnl")) << c.text;
        EXPECT_EQ(ReadBytes(SymbolFolder() + "Group1/Moon.vnl"), moonBytes) << c.text;
        EXPECT_EQ(Titles(), (std::vector<std::string>{"Moon", "Star"}));
    }
    // F2 in the list opens the label too.
    Bar()->GetIconView()->setFocus();
    QTest::keyClick(Bar()->GetIconView(), Qt::Key_F2);
    EXPECT_NE(OpenLabelEditor(Bar()->GetIconView()), nullptr);
}

TEST_F(SymbolPaneTest, HeaderClicksAndArrangeSortTheList)
{
    MakeGroups({"Group1"});
    for (const char* name : {"b", "A", "c"}) {
        // Not real drawings; names and file times are enough to sort by. A keeps the time of its
        // creation and so is the newest.
        std::ofstream(SymbolFolder() + "Group1/" + name + ".vnl") << name;
    }
    // Dates: c oldest, then b, then A.
    fs::last_write_time(SymbolFolder() + "Group1/c.vnl", fs::file_time_type::clock::now() - std::chrono::hours(3));
    fs::last_write_time(SymbolFolder() + "Group1/b.vnl", fs::file_time_type::clock::now() - std::chrono::hours(2));
    Start();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"A", "b", "c"}));
    Bar()->GetListRadio()->click();
    QTreeView* details = Bar()->GetDetailsView();
    ASSERT_EQ(Bar()->GetCurrentView(), details);
    // Both columns start 108 pixels wide; the search for the sort mark further down counts on this
    // width.
    EXPECT_EQ(details->header()->sectionSize(0), 108);
    EXPECT_EQ(details->header()->sectionSize(1), 108);
    EXPECT_EQ(Bar()->GetModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Date"));
    QApplication::processEvents();
    // Clicks 20 pixels into the column, away from the edge between two columns, where a press
    // would start resizing.
    auto clickColumn = [details](int column) {
        QHeaderView* header = details->header();
        const QPoint at(header->sectionViewportPosition(column) + 20, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    };
    // The list is already sorted by name, so a click on that column turns the order round, and the
    // next click turns it back.
    clickColumn(0);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"c", "b", "A"}));
    EXPECT_TRUE(Bar()->GetLibrary().IsSortReverse());
    clickColumn(0);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"A", "b", "c"}));
    // A click on another column changes the key and starts ascending, oldest first. The result c,
    // b, A equals the reversed name order, so the key and the direction are checked too.
    clickColumn(1);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"c", "b", "A"}));
    EXPECT_EQ(Bar()->GetLibrary().GetSortKey(), 1);
    EXPECT_FALSE(Bar()->GetLibrary().IsSortReverse());

    // The header shows the direction on the sorted column's right.
    const QImage shot = details->header()->grab().toImage();
    // The x position to look at: left edge of the Date column plus its 108 pixels, less 4 and 5 to
    // land in the mark.
    const int markX = details->header()->sectionViewportPosition(1) + 108 - 4 - 5;
    // One dark pixel anywhere in that pixel column is enough; a bare header would have none below
    // grey 140.
    bool mark = false;
    for (int y = 0; y < shot.height(); ++y)
        if (qGray(shot.pixel(markX, y)) < 140) mark = true;
    EXPECT_TRUE(mark);

    // The context menu's Arrange > Name, with its radio mark on Date first.
    std::vector<std::pair<UINT, bool>> radios;
    // Stands in for showing the menu, which would block the test. The action it returns is treated
    // as the user's choice. Only submenus are walked, and their entries are recorded with their
    // marks before the choice takes effect.
    Bar()->m_execPopup = [&radios](QMenu* menu, const QPoint&) -> QAction* {
        QAction* name = nullptr;
        for (QAction* a : menu->actions())
            if (a->menu() != nullptr)
                for (QAction* sub : a->menu()->actions()) {
                    radios.emplace_back(ActionCommandId(sub), sub->isChecked());
                    if (ActionCommandId(sub) == ID_SYMBOL_ARRANGE_NAME) name = sub;
                }
        return name;
    };
    Bar()->OnContextMenu(details, QPoint(5, 5), false);
    EXPECT_EQ(radios, (std::vector<std::pair<UINT, bool>>{{ID_SYMBOL_ARRANGE_NAME, false}, {ID_SYMBOL_ARRANGE_DATE, true}}));
    // Going from Date to Name starts ascending again, like a click on a different column.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"A", "b", "c"}));
}

TEST_F(SymbolPaneTest, ContextMenuFollowsTheSelection)
{
    MakeGroups({"Group1"});
    WriteBoxSymbol(SymbolFolder() + "Group1/Box.vnl");
    Start();
    std::vector<std::pair<UINT, bool>> states;
    QString defaultText;
    // Records the menu's own entries with their state and returns null, so nothing is carried out.
    // Entries with command id 0 are skipped, and the list is emptied first because the menu opens
    // twice.
    Bar()->m_execPopup = [&](QMenu* menu, const QPoint&) -> QAction* {
        states.clear();
        for (QAction* a : menu->actions())
            if (ActionCommandId(a) != 0) states.emplace_back(ActionCommandId(a), a->isEnabled());
        defaultText = menu->defaultAction() != nullptr ? menu->defaultAction()->text() : QString();
        return nullptr;
    };
    Bar()->OnContextMenu(Bar()->GetIconView(), QPoint(), true);
    // The default entry is Insert even while it is disabled.
    EXPECT_EQ(defaultText, QStringLiteral("&Insert Symbol"));
    EXPECT_EQ(states, (std::vector<std::pair<UINT, bool>>{
                          {ID_SYMBOL_INSERT, false}, {ID_SYMBOL_RENAME, false}, {ID_SYMBOL_DELETE, false}}));
    // The menu is built anew for each opening, so the selection made here shows in the next one.
    Select(0);
    Bar()->OnContextMenu(Bar()->GetIconView(), QPoint(), true);
    EXPECT_EQ(states, (std::vector<std::pair<UINT, bool>>{
                          {ID_SYMBOL_INSERT, true}, {ID_SYMBOL_RENAME, true}, {ID_SYMBOL_DELETE, true}}));
    EXPECT_TRUE(Enabled(ID_SYMBOL_INSERT));
    EXPECT_TRUE(Enabled(ID_SYMBOL_DELETE));
}

TEST_F(SymbolPaneTest, AFileOfAnotherKindShowsAnEmptyFramedThumbnail)
{
    MakeGroups({"Group1"});
    // A file without the symbol extension is listed all the same; its title also drops the
    // extension.
    std::ofstream(SymbolFolder() + "Group1/notes.txt") << "not a drawing";
    Start();
    ASSERT_EQ(Titles(), std::vector<std::string>{"notes"});
    CSymbolListModel* model = Bar()->GetModel();
    // Showing the list asked for the picture; the event loop has made it.
    QApplication::processEvents();
    const CFileItem* item = Bar()->GetLibrary().GetItem(0);
    // The thumbnail number is an index into the model's pictures, so it must not be negative once
    // a picture has been made.
    ASSERT_GE(item->m_nThumbnail, 0);
    const QImage large = model->GetThumbnail(item->m_nThumbnail, true).toImage();
    const QImage small = model->GetThumbnail(item->m_nThumbnail, false).toImage();
    ASSERT_EQ(large.size(), QSize(64, 64));
    ASSERT_EQ(small.size(), QSize(16, 16));
    // One point each in the corner, on the right edge and on the bottom edge of the 64 x 64
    // picture; all must have the frame's grey.
    for (const QPoint& edge : {QPoint(0, 0), QPoint(63, 10), QPoint(10, 63)})
        EXPECT_EQ(QColor(large.pixel(edge)), QColor(192, 192, 192)) << edge.x() << "," << edge.y();
    // Covers the inside without the one-pixel frame: 1 to 62 in both directions.
    for (int y = 1; y < 63; ++y)
        for (int x = 1; x < 63; ++x) ASSERT_EQ(QColor(large.pixel(x, y)), QColor(Qt::white)) << x << "," << y;
    // White is the small picture's mask colour.
    EXPECT_EQ(qAlpha(small.pixel(8, 8)), 0);
    // The view asks for the picture through this role, so it must reach the list and not just the
    // store.
    EXPECT_FALSE(model->data(model->index(0, 0), Qt::DecorationRole).isNull());
}

TEST_F(SymbolPaneTest, ASymbolsThumbnailShowsItsOutline)
{
    MakeGroups({"Group1"});
    WriteBoxSymbol(SymbolFolder() + "Group1/Box.vnl");
    Start();
    CSymbolListModel* model = Bar()->GetModel();
    // Painting the list asks for the thumbnail; the event loop run after it makes the picture.
    Bar()->GetIconView()->viewport()->repaint();
    QApplication::processEvents();
    const CFileItem* item = Bar()->GetLibrary().GetItem(0);
    ASSERT_GE(item->m_nThumbnail, 0);
    const QImage large = model->GetThumbnail(item->m_nThumbnail, true).toImage();
    // The 3:1 box fills the width of (8, 8, 118, 120) at half size.
    int dark = 0;
    // At half size the box is about 55 pixels wide and 18 high, centred near row 32. The middle
    // row should be light and the row 9 above it, at the top edge, dark.
    for (int x = 1; x < 63; ++x)
        if (qGray(large.pixel(x, 32)) > 200 && qGray(large.pixel(x, 32 - 9)) < 200) ++dark;
    for (int y = 1; y < 63; ++y)
        if (qGray(large.pixel(4, y)) < 200) ++dark;
    EXPECT_GT(dark, 0);
    // Counts the pixel columns that contain something dark. The horizontal edges cover about 55 of
    // them, so 50 leaves room for smoothing, while a stray mark or a single upright line would
    // give very few.
    int darkColumns = 0;
    for (int x = 1; x < 63; ++x) {
        bool any = false;
        for (int y = 1; y < 63; ++y) any = any || qGray(large.pixel(x, y)) < 160;
        darkColumns += any ? 1 : 0;
    }
    EXPECT_GE(darkColumns, 50);
}

TEST_F(SymbolPaneTest, AMissingFontIsAskedAboutOutsideAnyPaint)
{
    // The test needs a font that can appear and vanish without touching the system's fonts.
    ASSERT_TRUE(HasPrivateFontConfig());
    MakeGroups({"Group1"});
    {
        // The font lives as long as this block: the symbol is written while it is present, and it
        // is gone when the pane opens the file, which makes it the missing font.
        CPrivateFontFile font(SimpleTestFont("Vantrelia Gone"));
        CVantreliaDoc source;
        source.OnNewDocument();
        CBoldTTFont* face = source.GetFont("Vantrelia Gone", kFontTrueType);
        ASSERT_NE(face, nullptr);
        auto* text = new CDrawText(nullptr, 0, CRect(10000, 20000, 60000, 30000), face, 0);
        // The text and its parts have to be laid out before writing, and the document supplying
        // the font outlives the text, which is deleted first.
        text->m_pDocument = &source;
        text->SetTextParts("AVA", nullptr, nullptr);
        text->Layout(0);
        CDrawObjectList objects;
        objects.AddTail(text);
        ASSERT_TRUE(source.WriteSymbolFile(SymbolFolder() + "Group1/Text.vnl", &objects));
        // The list is emptied before the text is deleted, so it never holds a pointer to a dead
        // object.
        objects.RemoveAll();
        delete text;
    }
    // Answers the replace-font question from its script, and notes for each question whether the
    // list was being painted at that moment.
    struct Watching : CScriptedReplaceFont {
        std::function<QWidget*()> viewport;
        std::vector<bool> painting;
        // The state is recorded before the base class answers, since it is the moment of asking
        // that counts. A dialog run inside a paint event would let events re-enter the
        // half-painted list.
        int Run(CReplaceFontDlg& dlg) override
        {
            painting.push_back(viewport()->paintingActive());
            return CScriptedReplaceFont::Run(dlg);
        }
    } watching;
    // A function and not a stored pointer, so the viewport is looked up when the question comes.
    watching.viewport = [this] { return Bar()->GetIconView()->viewport(); };
    // Installed before Start, because showing the pane already leads to the question.
    CScopedReplaceFontRunner runner(watching);
    // Showing the pane paints the list, which asks for the picture.
    Start();
    QApplication::processEvents();
    // A second paint with the picture already made must not ask again; together with the first it
    // may leave one question.
    Bar()->GetIconView()->viewport()->repaint();
    QApplication::processEvents();
    ASSERT_EQ(watching.questions.size(), 1u);
    EXPECT_EQ(watching.questions[0].missing, "Vantrelia Gone");
    // One entry, and it is false: the question was asked after the paint had ended.
    EXPECT_EQ(watching.painting, std::vector<bool>{false});
    // A picture is made in spite of the missing font.
    EXPECT_GE(Bar()->GetLibrary().GetItem(0)->m_nThumbnail, 0);
}

TEST_F(SymbolPaneTest, DeletingTheLastGroupEmptiesTheListAndDisablesRenameAndDelete)
{
    MakeGroups({"Group1"});
    std::ofstream(SymbolFolder() + "Group1/a.vnl") << "a";
    Start();
    ASSERT_EQ(Titles().size(), 1u);
    // Queued before the click, because the confirmation is asked while the click is being handled.
    prompter.QueueAnswer(IDYES);
    Bar()->GetButton(ID_SYMBOL_DELETE_GROUP)->click();
    EXPECT_FALSE(fs::exists(SymbolFolder() + "Group1"));
    // The desktop's trash of the test's own data home holds it.
    EXPECT_TRUE(fs::exists(home.Dir() / "Trash" / "files" / "Group1" / "a.vnl"));
    // No new group is made in place of the last one, unlike at the first start.
    EXPECT_EQ(Bar()->GetGroupList()->count(), 0);
    EXPECT_EQ(Bar()->GetModel()->rowCount(), 0);
    EXPECT_FALSE(Enabled(ID_SYMBOL_RENAME_GROUP));
    EXPECT_FALSE(Enabled(ID_SYMBOL_DELETE_GROUP));
    EXPECT_TRUE(Enabled(ID_SYMBOL_NEW_GROUP));
    // Without a group there is no folder for a new symbol, and the empty path says so.
    EXPECT_EQ(Bar()->MakeNewSymbolPath(), "");
}

TEST_F(SymbolPaneTest, DeletingSymbolsAsksAndMovesThemToTheTrash)
{
    MakeGroups({"Group1"});
    for (const char* name : {"a.vnl", "b.vnl"}) std::ofstream(SymbolFolder() + "Group1/" + name) << name;
    Start();
    Select(0);
    // The first answer is No: the file must stay and the question must name it with its extension.
    prompter.QueueAnswer(IDNO);
    Bar()->GetButton(ID_SYMBOL_DELETE)->click();
    EXPECT_EQ(Titles().size(), 2u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Move \"a.vnl\" to the trash?"});
    prompter.QueueAnswer(IDYES);
    // The refusal kept row 0 selected, so the same button works on a.vnl again without a new
    // selection.
    Bar()->GetButton(ID_SYMBOL_DELETE)->click();
    EXPECT_EQ(Titles(), std::vector<std::string>{"b"});
    EXPECT_TRUE(fs::exists(home.Dir() / "Trash" / "files" / "a.vnl"));
}

TEST_F(SymbolPaneTest, AStoredGroupIndexBeyondTheGroupsSelectsTheFirst)
{
    MakeGroups({"Group1", "Group2"});
    // Set before Start, since the pane takes its group from the settings when it gets the folder.
    // With two groups the valid indexes are 0 and 1, so 5 falls back to 0.
    app.m_settings.m_nSymbolGroup = 5;
    Start();
    EXPECT_EQ(Bar()->GetGroupList()->currentIndex(), 0);
    EXPECT_EQ(Bar()->GetGroupList()->currentText(), QStringLiteral("Group1"));
}

TEST_F(SymbolPaneTest, SortAndGroupSurviveARestart)
{
    MakeGroups({"Group1", "Group2"});
    Start();
    Bar()->GetGroupList()->setCurrentIndex(1);
    // Changing the index from code does not emit activated, the signal of a user's choice, so it
    // is emitted by hand.
    emit Bar()->GetGroupList()->activated(1);
    // The first Date command changes the key, the second, on the same key, reverses the order.
    Bar()->OnCommand(ID_SYMBOL_ARRANGE_DATE);
    Bar()->OnCommand(ID_SYMBOL_ARRANGE_DATE);
    // The window is closed before the settings are saved, as at the end of a program run.
    ASSERT_TRUE(Frame()->close());
    app.m_settings.Save();

    // The values are read through a fresh settings object, so they must come from storage and not
    // from memory.
    settings.Reopen();
    CAppSettings loaded;
    loaded.Load();
    EXPECT_EQ(loaded.m_nSymbolGroup, 1);
    EXPECT_EQ(loaded.m_nSymbolSortKey, 1);
    EXPECT_TRUE(loaded.m_bSymbolSortReverse);
    // A second pane built from the loaded settings plays the part of the restarted program.
    CSymbolBar again(&loaded);
    again.SetFolder(Doc(), SymbolFolder());
    EXPECT_EQ(again.GetGroupList()->currentText(), QStringLiteral("Group2"));
    EXPECT_EQ(again.GetLibrary().GetSortKey(), 1);
    EXPECT_TRUE(again.GetLibrary().IsSortReverse());
    // The local pane gives up the document before it goes out of scope, while the document lives
    // on.
    again.SetFolder(nullptr, std::string());
}

TEST_F(SymbolPaneTest, DoubleClickInsertsAtTheOrigin)
{
    MakeGroups({"Group1"});
    WriteBoxSymbol(SymbolFolder() + "Group1/Box.vnl");
    Start();
    QListView* icons = Bar()->GetIconView();
    // The item's place is taken from the view itself, so the clicks hit it whatever the style's
    // margins are.
    const QRect item = icons->visualRect(Bar()->GetModel()->index(0, 0));
    ASSERT_TRUE(item.isValid());
    // A real double click begins with a single one, which selects the item; neither part may
    // insert a second copy.
    QTest::mouseClick(icons->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    QTest::mouseDClick(icons->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    QApplication::processEvents();
    ASSERT_EQ(ObjectCount(), 1);
    // The file's box lies at (10000, 20000), so a corner at (0, 0) shows that it was moved and not
    // just copied.
    EXPECT_EQ(PageBounds().TopLeft(), CPoint(0, 0));
    // One undo step takes it out again.
    Doc()->OnEditUndo();
    EXPECT_EQ(ObjectCount(), 0);
}

TEST_F(SymbolPaneTest, ADropInTheIconViewCentresTheObjectsWhereTheThumbnailsCentreWasReleased)
{
    MakeGroups({"Group1"});
    WriteBoxSymbol(SymbolFolder() + "Group1/Box.vnl");
    Start();
    Select(0);
    QListView* icons = Bar()->GetIconView();
    const QRect item = icons->visualRect(Bar()->GetModel()->index(0, 0));
    // Deliberately off the centre, so that the offset to the picture's centre isn't zero.
    const QPoint press = item.topLeft() + QPoint(15, 12);
    // The drag carries the paths of the selected symbols and the vector from the press to the
    // centre of the thumbnail.
    const tagSymbolDrag drag = Bar()->MakeDrag(icons, press);
    ASSERT_EQ(drag.paths, std::vector<std::string>{SymbolFolder() + "Group1/Box.vnl"});
    // The picture's centre: the middle of the item across, 32 below its top
    // edge (plus the style's margin).
    const QPoint centre = press + drag.dropOffset;
    EXPECT_NEAR(centre.x(), item.left() + item.width() / 2, 1);
    EXPECT_GE(centre.y(), item.top() + 32);
    EXPECT_LE(centre.y(), item.top() + 40);
    // The details view has no offset.
    EXPECT_EQ(Bar()->MakeDrag(Bar()->GetDetailsView(), press).dropOffset, QPoint());

    // Released over the view, scrolled a little: the objects' centre lands
    // on the document point under the picture's centre.
    CViewWidget* widget = session.GetWidget();
    // With the view scrolled, a drop that ignored the scroll position would land somewhere else
    // and fail below.
    widget->horizontalScrollBar()->setValue(30);
    widget->verticalScrollBar()->setValue(20);
    QApplication::processEvents();
    const CPoint scroll = session.GetView()->GetScrollPosition();
    const QPoint release(300, 200);
    std::unique_ptr<QMimeData> data(EncodeSymbolDrag(drag));
    // Enter and drop are sent straight to the viewport, since a real drag would run a loop of its
    // own. The widget must accept the enter before a drop makes sense.
    QDragEnterEvent enter(release, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(release), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(ObjectCount(), 1);
    // The steps of the drop repeated by hand: the release (300, 200) plus the offset gives the
    // picture's centre in the window, and the scroll position makes it a point of the whole
    // drawing surface. ClientToDoc then converts it in place.
    CPoint expected(release.x() + drag.dropOffset.x() + scroll.x, release.y() + drag.dropOffset.y() + scroll.y);
    session.GetView()->ClientToDoc(expected);
    const CRect bounds = PageBounds();
    EXPECT_EQ(CPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2), expected);
    // The dropped object is selected afterwards.
    EXPECT_EQ(session.GetView()->GetSelectedObjects().size(), 1u);

    // Foreign or damaged data is refused.
    QMimeData foreign;
    // The right type with too little data behind it. The length 6 is given explicitly because the
    // bytes contain zeros, at which a plain C string would end.
    foreign.setData(QString::fromLatin1(kSymbolMimeType), QByteArray("\x56\x53\x4d\x42\0\0", 6));
    QDragEnterEvent enterBad(release, Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &enterBad);
    QDropEvent bad(QPointF(release), Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &bad);
    // Still the one object of the good drop.
    EXPECT_EQ(ObjectCount(), 1);
}

TEST(SymbolDragDataTest, RoundTripsAndRefusesDamagedData)
{
    tagSymbolDrag drag;
    // A space, a character outside ASCII and a negative offset, each of which a careless encoding
    // could lose.
    drag.paths = {"/a/b c.vnl", std::string("/x/\xE6\x98\x9F.vnl")};
    drag.dropOffset = QPoint(-12, 40);
    std::unique_ptr<QMimeData> data(EncodeSymbolDrag(drag));
    tagSymbolDrag read;
    ASSERT_TRUE(DecodeSymbolDrag(data.get(), read));
    EXPECT_EQ(read.paths, drag.paths);
    EXPECT_EQ(read.dropOffset, drag.dropOffset);

    const QByteArray bytes = data->data(QString::fromLatin1(kSymbolMimeType));
    // Tries each shorter length from 0 up to one byte less than the whole, so the reader has to
    // check its bounds at every field and not just at the start.
    for (int cut = 0; cut < bytes.size(); ++cut) {
        QMimeData truncated;
        truncated.setData(QString::fromLatin1(kSymbolMimeType), bytes.left(cut));
        tagSymbolDrag none;
        EXPECT_FALSE(DecodeSymbolDrag(&truncated, none)) << cut;
    }
    // A count far beyond the bytes is refused before anything is read.
    QByteArray huge = bytes.left(12);
    // The genuine first 12 bytes stay, and the four that follow claim 0x7fffffff entries with
    // nothing behind them. Reserving room for that many before checking would ask for an enormous
    // block of memory.
    huge.append(QByteArray("\x7f\xff\xff\xff", 4));
    QMimeData hostile;
    hostile.setData(QString::fromLatin1(kSymbolMimeType), huge);
    tagSymbolDrag none;
    EXPECT_FALSE(DecodeSymbolDrag(&hostile, none));
    // Null data is refused like damaged data.
    EXPECT_FALSE(DecodeSymbolDrag(nullptr, none));
}

