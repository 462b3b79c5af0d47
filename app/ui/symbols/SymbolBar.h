// The symbol library pane (CSymbolBar) and the list model behind its two views.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QDockWidget>
#include <QPixmap>
#include <QPoint>

#include "app/document/SymbolPane.h"
#include "app/symbols/ShellFileOps.h"
#include "app/symbols/SymbolLibrary.h"
#include "app/ui/symbols/SymbolDragData.h"
#include "platform/Types.h"

class CAppSettings;
class CCmdUI;
class CFileItem;
class QAbstractButton;
class QAbstractItemView;
class QAction;
class QComboBox;
class QItemSelectionModel;
class QListView;
class QMenu;
class QRadioButton;
class QStackedWidget;
class QTreeView;

// The items of the selected group as the two views ask for them, one visible
// row at a time: column 0 the title, column 1 the last write time. A
// thumbnail is made the first time a row's picture is asked for, by a job
// queued from that request and run from the event loop, never inside a
// paint: reading a symbol may ask the user about a missing font.
class CSymbolListModel : public QAbstractTableModel {
public:
    CSymbolListModel(CSymbolLibrary& library, QObject* parent = nullptr);

    void SetDocument(CVantreliaDoc* doc) { m_pDoc = doc; }
    // The items changed as a whole; `newGroup` also drops the thumbnails,
    // which belong to the items of one loaded group.
    void Reset(bool newGroup);
    // The row count follows the library after items were appended.
    void AppendRows(int count);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The edited label of a row (the pane renames the file).
    std::function<void(int row, const std::string& text)> m_onRename;

    // Makes the thumbnails asked for so far (the queued job).
    void MakePendingThumbnails();
    bool HasPendingThumbnails() const { return !m_pending.empty(); }
    // The 64 x 64 (large) or 16 x 16 picture of a made thumbnail index.
    QPixmap GetThumbnail(int index, bool large) const;
    int GetThumbnailCount() const { return static_cast<int>(m_large.size()); }

    // The thumbnail pictures of a symbol file: the outlines drawn black on
    // white at 128 x 128, reduced smoothly to 64 x 64 with a grey frame, and
    // that reduced again to 16 x 16. An unreadable file gives the empty
    // framed picture.
    static void RenderThumbnail(CVantreliaDoc* doc, const std::string& path, QImage& large, QImage& small);

private:
    void QueueThumbnail(CFileItem* item) const;

    CSymbolLibrary& m_library;
    CVantreliaDoc* m_pDoc = nullptr;
    std::vector<QPixmap> m_large;
    std::vector<QPixmap> m_small;
    mutable std::vector<CFileItem*> m_pending;
    mutable bool m_bJobQueued = false;
};

// The dockable symbol library pane: the group list with New, Rename and
// Delete, the symbols of the group as thumbnails or as a details list, and
// Insert, Add Symbol and Delete. Symbols go into the document by a
// double-click, Insert, the context menu, or a drag onto the view.
class CSymbolBar : public QDockWidget, public ISymbolPane {
public:
    // `settings` hold the stored sort and group (may be null).
    explicit CSymbolBar(CAppSettings* settings, QWidget* parent = nullptr);
    ~CSymbolBar() override;

    // ISymbolPane.
    void SetFolder(CVantreliaDoc* doc, const std::string& folder) override;
    std::string NewSymbolPath() override { return MakeNewSymbolPath(); }
    BOOL AddSymbolFile(const std::string& path) override { return AddSymbolItem(path); }
    BOOL IsPaneShown() const override;
    void ShowPane() override;

    std::string MakeNewSymbolPath() const { return m_library.MakeNewSymbolPath(); }
    // Appends the file, scrolls to it, selects and focuses it and queues
    // Rename Symbol so its name can be typed at once.
    BOOL AddSymbolItem(const std::string& path);

    // The pane's commands (33098 to 33106; 33102 goes to the frame's route)
    // and their states.
    void OnCommand(UINT id);
    void OnUpdateCommand(CCmdUI* ui);
    // Buttons follow the update rules.
    void UpdateControls();
    // The pane closes with the window: sort and group go to the settings.
    void OnClose();

    // The context menu at a point of a view's viewport (keyboard: at its
    // origin).
    void OnContextMenu(QAbstractItemView* view, const QPoint& at, bool keyboard);
    // The drag a press at `at` (viewport point of `view`) starts: the
    // selected items' paths and, in the icon view, the centre of the focused
    // item's icon relative to the mouse. Empty without a focused selected item.
    tagSymbolDrag MakeDrag(QAbstractItemView* view, const QPoint& at) const;
    // Runs the drag with Qt's drag and drop.
    void BeginDrag(QAbstractItemView* view, const QPoint& at);

    // Add Symbol goes the frame's route; its state comes from there.
    std::function<void(UINT)> m_sendCommand;
    std::function<void(CCmdUI*)> m_updateCommand;
    // Runs a context menu and returns the chosen action (tests answer here).
    std::function<QAction*(QMenu* menu, const QPoint& at)> m_execPopup;
    // Moves one path to the desktop's trash (tests may watch it).
    CTrashCan::MoveFn m_moveToTrash;

    // For tests and the frame.
    CSymbolLibrary& GetLibrary() { return m_library; }
    CSymbolListModel* GetModel() const { return m_pModel; }
    CVantreliaDoc* GetDocument() const { return m_pDoc; }
    QComboBox* GetGroupList() const { return m_pGroups; }
    QListView* GetIconView() const { return m_pIconView; }
    QTreeView* GetDetailsView() const { return m_pDetailsView; }
    QAbstractItemView* GetCurrentView() const;
    QRadioButton* GetIconRadio() const { return m_pIconRadio; }
    QRadioButton* GetListRadio() const { return m_pListRadio; }
    QAbstractButton* GetButton(UINT id) const;
    // Selected rows in list order; the focused row when it is selected, else -1.
    std::vector<int> GetSelectedRows() const;
    int GetFocusedRow() const;

private:
    void BuildControls();
    void FillGroupList();
    void OnGroupActivated(int index);
    void OnHeaderClicked(int column);
    void SetViewMode(bool icon);
    void ShowSort();
    void AfterGroupLoaded();
    void InsertSelected();
    void NewGroup();
    void RenameGroup();
    void DeleteGroup();
    void DeleteSymbols();
    void RenameSymbol();
    void OnRenamed(int row, const std::string& text);
    // The group-name dialog: the name in and out, the title (empty: "New
    // Group"); false on Cancel.
    bool AskGroupName(std::string& name, const std::string& title);

    CSymbolLibrary m_library;
    CVantreliaDoc* m_pDoc = nullptr;
    CSymbolListModel* m_pModel = nullptr;
    QComboBox* m_pGroups = nullptr;
    QRadioButton* m_pIconRadio = nullptr;
    QRadioButton* m_pListRadio = nullptr;
    QStackedWidget* m_pStack = nullptr;
    QListView* m_pIconView = nullptr;
    QTreeView* m_pDetailsView = nullptr;
    std::vector<std::pair<UINT, QAbstractButton*>> m_buttons;
};
