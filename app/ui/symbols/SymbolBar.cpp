/*
 * Shows the symbols of one library group as thumbnails or as a two-column list and turns clicks,
 * keys, menus and drags into commands. Both views share one model and one selection. Rows are
 * plain indexes into the library, so a change there is followed by a model reset, a row insertion
 * or a data change signal. Commands pass through OnCommand, which first asks OnUpdateCommand
 * whether they are enabled. Thumbnails are rendered later from the event loop and kept in the
 * model under the number stored in each item.
 */
#include "app/ui/symbols/SymbolBar.h"

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDrag>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/document/VantreliaDoc.h"
#include "app/edit/NewSymbolGroupDlg.h"
#include "app/shell/CmdUI.h"
#include "app/shell/CommandIds.h"
#include "app/shell/MenuResources.h"
#include "app/symbols/SymbolStrings.h"
#include "app/ui/frame/MenuBuilder.h"
#include "app/ui/symbols/SymbolBitmaps.h"
#include "geometry/Polyline.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"

namespace {

// Outlines are drawn at 128 pixels and scaled down smoothly to 64, and that picture again to 16,
// so thin lines fade to grey instead of breaking up.
constexpr int kThumbnailRender = 128;
constexpr int kThumbnailLarge = 64;
constexpr int kThumbnailSmall = 16;

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The header of the details view: the sorted column shows its direction
// with our own marks on its right.
class CSymbolHeader : public QHeaderView {
public:
    // The sort state is not copied but read from the library at each paint, so a repaint is enough
    // to show a changed order.
    CSymbolHeader(const CSymbolLibrary& library, QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent), m_library(library)
    {
        setSectionsClickable(true);
        setSortIndicatorShown(false);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        // The base class may leave the pen, brush or font changed, which would carry over into the
        // mark and the next section.
        painter->save();
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        // The section number is compared directly with the sort key, so the key values must stay
        // equal to the column numbers.
        if (logicalIndex != m_library.GetSortKey()) return;
        const QPixmap mark = SymbolBitmapImage(IDB_SORT_MARKS, 10, m_library.IsSortReverse() ? 1 : 0);
        if (mark.isNull()) return;
        // The mark ends a little before the right edge: in a section whose last pixel is 107, a
        // mark 10 pixels wide starts at 107 - 4 - 10 = 93.
        painter->drawPixmap(rect.right() - 4 - mark.width(), rect.center().y() - mark.height() / 2, mark);
    }

private:
    const CSymbolLibrary& m_library;
};

// What both list views pass on to the pane: F2, the context menu, the
// start of a drag from where the button went down.
template <class Base>
class CSymbolView : public Base {
public:
    CSymbolView(CSymbolBar* pane, QWidget* parent) : Base(parent), m_pane(pane) {}

    // The rectangle of the row's picture in viewport coordinates.
    QRect IconRect(const QModelIndex& index) const
    {
        // The style lays out picture and text together, so the picture's place comes out right
        // only with both features set and the text filled in. The view itself supplies the icon
        // size and the text position through initViewItemOption.
        QStyleOptionViewItem option;
        this->initViewItemOption(&option);
        option.rect = this->visualRect(index);
        option.index = index;
        option.features |= QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
        option.text = index.data(Qt::DisplayRole).toString();
        return this->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The views have no edit triggers of their own, so F2 has to go through the pane's command
        // and its enable check. F2 with a modifier is left to the base class.
        if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
            m_pane->OnCommand(ID_SYMBOL_RENAME);
            return;
        }
        Base::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Kept because startDrag comes only after the pointer has travelled the drag distance; its
        // position by then would shift the hot spot and the drop offset.
        m_pressed = event->position().toPoint();
        Base::mousePressEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        m_pane->OnContextMenu(this, event->pos(), event->reason() == QContextMenuEvent::Keyboard);
    }
    // Replaces Qt's own drag, which would carry the model's default data instead of the symbol
    // paths.
    void startDrag(Qt::DropActions) override { m_pane->BeginDrag(this, m_pressed); }

private:
    CSymbolBar* m_pane;
    QPoint m_pressed;
};

using CSymbolIconView = CSymbolView<QListView>;
using CSymbolDetailsView = CSymbolView<QTreeView>;

// Finds the picture's rectangle through the concrete view class; for another kind of view the
// rectangle of the whole item has to do.
QRect IconRectOf(const QAbstractItemView* view, const QModelIndex& index)
{
    if (auto* icons = dynamic_cast<const CSymbolIconView*>(view)) return icons->IconRect(index);
    if (auto* details = dynamic_cast<const CSymbolDetailsView*>(view)) return details->IconRect(index);
    return view->visualRect(index);
}

}  // namespace

// ---------------------------------------------------------------- model

CSymbolListModel::CSymbolListModel(CSymbolLibrary& library, QObject* parent)
    : QAbstractTableModel(parent), m_library(library)
{
}

// The queued pointers are dropped in either case, as the items behind them may be gone. The
// pictures go only with newGroup: items hold indexes into these lists, so emptying them while the
// items stay would leave those indexes pointing at nothing. After mere sorting the indexes still
// fit and nothing is rendered again.
void CSymbolListModel::Reset(bool newGroup)
{
    beginResetModel();
    m_pending.clear();
    if (newGroup) {
        m_large.clear();
        m_small.clear();
    }
    endResetModel();
}

// Expects the library to hold the new items already and counts back from the end: with 6 items and
// a count of 1, row 5 alone is announced.
void CSymbolListModel::AppendRows(int count)
{
    if (count <= 0) return;
    const int first = m_library.GetItemCount() - count;
    beginInsertRows(QModelIndex(), first, first + count - 1);
    endInsertRows();
}

int CSymbolListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell of the table, and cells have no children; without this the tree
    // view would nest the whole list under each row.
    return parent.isValid() ? 0 : m_library.GetItemCount();
}

int CSymbolListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant CSymbolListModel::data(const QModelIndex& index, int role) const
{
    CFileItem* item = index.isValid() ? m_library.GetItem(index.row()) : nullptr;
    if (item == nullptr) return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (index.column() == 0) return FromUtf8(item->GetTitle());
        // The date is given for display only, so an edit request for this column gets an empty
        // value.
        if (index.column() == 1 && role == Qt::DisplayRole) {
            const QDateTime when = QDateTime::fromSecsSinceEpoch(item->m_time).toLocalTime();
            const QLocale locale;
            return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                   locale.toString(when.time(), QLocale::ShortFormat);
        }
        return QVariant();
    case Qt::DecorationRole: {
        if (index.column() != 0) return QVariant();
        if (item->m_nThumbnail < 0) {
            // Made later from the event loop, never while the view paints.
            QueueThumbnail(item);
            return QVariant();
        }
        // One icon carries both sizes and each view takes the one nearest its icon size, 64 for
        // the icons and 16 for the details.
        QIcon icon;
        icon.addPixmap(GetThumbnail(item->m_nThumbnail, true));
        icon.addPixmap(GetThumbnail(item->m_nThumbnail, false));
        return icon;
    }
    case Qt::ToolTipRole: return FromUtf8(item->m_strPath);
    default: return QVariant();
    }
}

QVariant CSymbolListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
    RegisterSymbolStrings();
    if (section == 0) return FromUtf8(LoadString(IDS_SYMBOL_COLUMN_NAME));
    if (section == 1) return FromUtf8(LoadString(IDS_SYMBOL_COLUMN_DATE));
    return QVariant();
}

Qt::ItemFlags CSymbolListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid()) f |= Qt::ItemIsDragEnabled;
    // RenameSymbol needs this flag, since the view's edit call refuses an item that is not
    // editable. The date column never gets it.
    if (index.isValid() && index.column() == 0) f |= Qt::ItemIsEditable;
    return f;
}

bool CSymbolListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::EditRole) return false;
    const QByteArray text = value.toString().toUtf8();
    // Only the callback changes the title. The views then read it back from the library, so they
    // show what the library kept and not necessarily what was typed.
    if (m_onRename) m_onRename(index.row(), std::string(text.constData(), static_cast<std::size_t>(text.size())));
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), 1));
    return true;
}

void CSymbolListModel::QueueThumbnail(CFileItem* item) const
{
    // Without a document nothing can be read: the item shows no picture.
    if (m_pDoc == nullptr) return;
    // Repeated paints ask for the same picture again, so an item waits in the list only once. One
    // queued call serves all of them: twelve items painted in one go make twelve entries but a
    // single job.
    if (std::find(m_pending.begin(), m_pending.end(), item) == m_pending.end()) m_pending.push_back(item);
    if (m_bJobQueued) return;
    m_bJobQueued = true;
    auto* self = const_cast<CSymbolListModel*>(this);
    // The model is the context of the queued call, so Qt drops the call if the model is destroyed
    // first. The cast is needed because data() is const and reaches this while painting.
    QMetaObject::invokeMethod(self, [self] { self->MakePendingThumbnails(); }, Qt::QueuedConnection);
}

void CSymbolListModel::MakePendingThumbnails()
{
    // Cleared before the work starts, so that a request arriving while a file is being read can
    // queue a job of its own.
    m_bJobQueued = false;
    while (!m_pending.empty() && m_pDoc != nullptr) {
        CFileItem* item = m_pending.front();
        // Taken out before rendering, so that a nested run of this method does not start on the
        // same item.
        m_pending.erase(m_pending.begin());
        // Compares addresses only and never looks into the item, so it can be asked about one that
        // no longer exists.
        auto rowOf = [this](const CFileItem* wanted) {
            for (int row = 0; row < m_library.GetItemCount(); ++row)
                if (m_library.GetItem(row) == wanted) return row;
            return -1;
        };
        // The row test must come first: m_nThumbnail may be read only once the item is known to be
        // in the library still.
        if (rowOf(item) < 0 || item->m_nThumbnail >= 0) continue;
        // A copy, because the item and its string may vanish while the file is read.
        const std::string path = item->m_strPath;
        QImage large;
        QImage small;
        // Reading may ask about a missing font; the group may be reloaded
        // meanwhile, so the item is looked up again afterwards.
        RenderThumbnail(m_pDoc, path, large, small);
        const int row = rowOf(item);
        // A nested run may have finished this picture in the meantime; a second one would only
        // take up space in the lists.
        if (row < 0 || item->m_nThumbnail >= 0) continue;
        QPixmap largePixmap = QPixmap::fromImage(large);
        // Matching pixels become transparent. Nothing is drawn in red, so the large picture keeps
        // its white ground, while the small one loses its pure white and lets the row's background
        // show through.
        largePixmap.setMask(largePixmap.createMaskFromColor(QColor(255, 0, 0), Qt::MaskInColor));
        QPixmap smallPixmap = QPixmap::fromImage(small);
        smallPixmap.setMask(smallPixmap.createMaskFromColor(QColor(255, 255, 255), Qt::MaskInColor));
        // The size before the append is the index of the new entry, so with three pictures stored
        // the next gets 3. Both lists must grow together, as one number serves both.
        item->m_nThumbnail = static_cast<int>(m_large.size());
        m_large.push_back(largePixmap);
        m_small.push_back(smallPixmap);
        emit dataChanged(index(row, 0), index(row, 0), {Qt::DecorationRole});
    }
}

QPixmap CSymbolListModel::GetThumbnail(int index, bool large) const
{
    const auto& list = large ? m_large : m_small;
    // An index outside the list, such as the negative one of an item without a picture, gives a
    // null pixmap.
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : QPixmap();
}

// If the outlines cannot be loaded, the pictures come out blank with just the frame. The caller
// stores them like others, so the file is not tried again at each paint.
void CSymbolListModel::RenderThumbnail(CVantreliaDoc* doc, const std::string& path, QImage& large, QImage& small)
{
    QImage full(kThumbnailRender, kThumbnailRender, QImage::Format_RGB32);
    full.fill(Qt::white);
    CPolyPolyline outlines;
    if (CSymbolLibrary::LoadThumbnailOutlines(doc, path, outlines)) {
        QPainter painter(&full);
        painter.setPen(QPen(Qt::black, 1));
        std::vector<QPoint> points;
        for (int i = 0; i < outlines.GetSize(); ++i) {
            const CPolyline* line = outlines.GetAt(i);
            if (line == nullptr || line->GetSize() == 0) continue;
            points.clear();
            // The coordinates are used unchanged, so the outlines must already fit the 128 pixel
            // square; what lies outside is cut off.
            for (int k = 0; k < line->GetSize(); ++k) points.emplace_back(line->GetAt(k).x, line->GetAt(k).y);
            painter.drawPolyline(points.data(), static_cast<int>(points.size()));
        }
    }
    // The frame is drawn after this scaling, otherwise its one pixel line would be blurred.
    large = full.scaled(kThumbnailLarge, kThumbnailLarge, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    {
        QPainter painter(&large);
        painter.setPen(QPen(QColor(192, 192, 192), 1));
        painter.setBrush(Qt::NoBrush);
        // A one pixel pen draws a rectangle one pixel larger than the size given, so 63 covers
        // pixels 0 to 63, the full edge.
        painter.drawRect(0, 0, kThumbnailLarge - 1, kThumbnailLarge - 1);
    }
    small = large.scaled(kThumbnailSmall, kThumbnailSmall, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// ---------------------------------------------------------------- pane

CSymbolBar::CSymbolBar(CAppSettings* settings, QWidget* parent) : QDockWidget(parent), m_library(settings)
{
    RegisterSymbolStrings();
    m_moveToTrash = [](const std::string& path, std::string* inTrash, std::string* error) {
        QFile file(QFile::decodeName(path.c_str()));
        if (!file.moveToTrash()) {
            if (error != nullptr) *error = file.errorString().toStdString();
            return false;
        }
        // After a successful move QFile names the file's new place in the trash, so the name must
        // be read after the move and not before.
        if (inTrash != nullptr) *inTrash = QFile::encodeName(file.fileName()).toStdString();
        return true;
    };
    // Must come first, because the two calls after it use the header, the buttons and the
    // selection made here.
    BuildControls();
    ShowSort();
    UpdateControls();
}

CSymbolBar::~CSymbolBar()
{
    // The document may have been handed to another pane since, whose entry must stay.
    if (m_pDoc != nullptr && m_pDoc->m_pSymbolPane == this) m_pDoc->m_pSymbolPane = nullptr;
}

void CSymbolBar::BuildControls()
{
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);

    auto* groupRow = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Group"), body);
    m_pGroups = new QComboBox(body);
    m_pGroups->setObjectName(QStringLiteral("SymbolGroups"));
    label->setBuddy(m_pGroups);
    groupRow->addWidget(label);
    groupRow->addWidget(m_pGroups, 1);
    column->addLayout(groupRow);

    // Makes a button that sends its command id and enters it in m_buttons, from where
    // UpdateControls enables it and GetButton finds it.
    auto button = [this, body](UINT id, int bitmap, const char* text) {
        auto* b = new QToolButton(body);
        const QPixmap picture = LoadSymbolBitmap(bitmap);
        b->setIcon(QIcon(picture));
        b->setIconSize(picture.size());
        // The picture stands for the text, which becomes tooltip and name.
        b->setToolTip(QString::fromLatin1(text));
        b->setAccessibleName(QString::fromLatin1(text));
        b->setObjectName(QStringLiteral("SymbolCommand%1").arg(id));
        connect(b, &QToolButton::clicked, this, [this, id] { OnCommand(id); });
        m_buttons.emplace_back(id, b);
        return b;
    };
    auto* groupButtons = new QHBoxLayout;
    groupButtons->addWidget(button(ID_SYMBOL_NEW_GROUP, IDB_GROUP_NEW, "New"));
    groupButtons->addWidget(button(ID_SYMBOL_RENAME_GROUP, IDB_GROUP_RENAME, "Rename"));
    groupButtons->addStretch(1);
    groupButtons->addWidget(button(ID_SYMBOL_DELETE_GROUP, IDB_GROUP_DELETE, "Delete"));
    column->addLayout(groupButtons);

    auto* line = new QFrame(body);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);

    auto* modes = new QHBoxLayout;
    m_pIconRadio = new QRadioButton(QStringLiteral("&Icon"), body);
    m_pListRadio = new QRadioButton(QStringLiteral("&List"), body);
    m_pIconRadio->setChecked(true);
    modes->addWidget(m_pIconRadio);
    modes->addWidget(m_pListRadio);
    modes->addStretch(1);
    column->addLayout(modes);

    m_pModel = new CSymbolListModel(m_library, this);
    m_pModel->m_onRename = [this](int row, const std::string& text) { OnRenamed(row, text); };

    auto* icons = new CSymbolIconView(this, body);
    icons->setViewMode(QListView::IconMode);
    icons->setMovement(QListView::Static);
    icons->setResizeMode(QListView::Adjust);
    icons->setWrapping(true);
    // The cell leaves 36 pixels of height beside the 64 of the picture for the wrapped title.
    icons->setGridSize(QSize(96, 100));
    icons->setIconSize(QSize(64, 64));
    icons->setWordWrap(true);
    m_pIconView = icons;

    auto* details = new CSymbolDetailsView(this, body);
    details->setHeader(new CSymbolHeader(m_library, details));
    details->setRootIsDecorated(false);
    details->setItemsExpandable(false);
    details->setUniformRowHeights(true);
    details->setAllColumnsShowFocus(true);
    details->setIconSize(QSize(16, 16));
    m_pDetailsView = details;

    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(icons), static_cast<QAbstractItemView*>(details)}) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Editing starts only through RenameSymbol, so a double click is free to insert.
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragOnly);
        view->setContextMenuPolicy(Qt::DefaultContextMenu);
        connect(view, &QAbstractItemView::doubleClicked, this, [this] { OnCommand(ID_SYMBOL_INSERT); });
    }
    // Each setModel call gives the view a new selection model, so sharing one and connecting to
    // its signals must wait until both calls are done.
    icons->setModel(m_pModel);
    details->setModel(m_pModel);
    // One selection for both views: switching the view keeps it.
    QItemSelectionModel* unused = details->selectionModel();
    details->setSelectionModel(icons->selectionModel());
    // The view does not delete the selection model it is made to give up.
    delete unused;
    // A click on the date must select the name cell too, because the icon view shows only that
    // column and GetFocusedRow tests it.
    details->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The tree makes its header unclickable when it takes the model.
    details->header()->setSectionsClickable(true);
    details->header()->resizeSection(0, 108);
    details->header()->resizeSection(1, 108);
    details->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(details->header(), &QHeaderView::sectionClicked, this, [this](int section) { OnHeaderClicked(section); });
    connect(icons->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateControls(); });
    // The current row can move while the selection stays the same, and renaming depends on both.
    connect(icons->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateControls(); });

    m_pStack = new QStackedWidget(body);
    // Room for two rows of thumbnails beside the property panes.
    m_pStack->setMinimumHeight(210);
    m_pStack->addWidget(icons);
    m_pStack->addWidget(details);
    column->addWidget(m_pStack, 1);

    auto* symbolButtons = new QHBoxLayout;
    symbolButtons->addWidget(button(ID_SYMBOL_INSERT, IDB_SYMBOL_INSERT, "Insert"));
    symbolButtons->addWidget(button(ID_ADD_SYMBOL, IDB_SYMBOL_ADD, "Regist"));
    symbolButtons->addStretch(1);
    symbolButtons->addWidget(button(ID_SYMBOL_DELETE, IDB_SYMBOL_DELETE, "Delete"));
    column->addLayout(symbolButtons);

    // This signal comes only from the user's choice, not from setCurrentIndex, but also when the
    // same group is picked again; OnGroupActivated sorts that case out.
    connect(m_pGroups, &QComboBox::activated, this, [this](int index) { OnGroupActivated(index); });
    // The two radio buttons exclude each other, so watching one of them covers both directions.
    connect(m_pIconRadio, &QRadioButton::toggled, this, [this](bool on) { SetViewMode(on); });
    setWidget(body);
}

void CSymbolBar::SetFolder(CVantreliaDoc* doc, const std::string& folder)
{
    // The document every time, so that an open never leaves an old one here.
    if (m_pDoc != nullptr && m_pDoc != doc && m_pDoc->m_pSymbolPane == this) m_pDoc->m_pSymbolPane = nullptr;
    m_pDoc = doc;
    if (doc != nullptr) doc->m_pSymbolPane = this;
    m_pModel->SetDocument(doc);
    // On false the list is left as it is, with its selection and pictures; the new document is in
    // use all the same.
    if (!m_library.SetFolder(folder)) return;
    FillGroupList();
    AfterGroupLoaded();
}

BOOL CSymbolBar::IsPaneShown() const { return isVisible() ? TRUE : FALSE; }

void CSymbolBar::ShowPane()
{
    show();
    raise();
}

void CSymbolBar::FillGroupList()
{
    const QSignalBlocker block(m_pGroups);
    m_pGroups->clear();
    for (const std::string& name : m_library.GetGroups()) m_pGroups->addItem(FromUtf8(name));
    // A negative index, when no group is selected, leaves the box without a current entry.
    m_pGroups->setCurrentIndex(m_library.GetSelectedGroup());
}

void CSymbolBar::OnGroupActivated(int index)
{
    if (index == m_library.GetSelectedGroup()) return;
    m_library.SelectGroup(index);
    AfterGroupLoaded();
}

// Brings the pane in line after the library has replaced its items. The group box is set from the
// library's own index, whichever way the change came about.
void CSymbolBar::AfterGroupLoaded()
{
    {
        const QSignalBlocker block(m_pGroups);
        m_pGroups->setCurrentIndex(m_library.GetSelectedGroup());
    }
    m_pModel->Reset(true);
    ShowSort();
    // A model reset clears the selection without a selectionChanged signal, so the buttons must be
    // refreshed by hand.
    UpdateControls();
}

void CSymbolBar::ShowSort()
{
    // The header does not notice a new sort order by itself, as the marks are drawn from the
    // library's state.
    if (m_pDetailsView != nullptr) m_pDetailsView->header()->viewport()->update();
}

void CSymbolBar::OnHeaderClicked(int column)
{
    m_library.OnHeaderClick(column);
    // Only the order has changed, so the pictures already made are kept.
    m_pModel->Reset(false);
    ShowSort();
    UpdateControls();
}

void CSymbolBar::SetViewMode(bool icon)
{
    m_pStack->setCurrentWidget(icon ? static_cast<QWidget*>(m_pIconView) : static_cast<QWidget*>(m_pDetailsView));
}

QAbstractItemView* CSymbolBar::GetCurrentView() const
{
    return m_pIconRadio->isChecked() ? static_cast<QAbstractItemView*>(m_pIconView)
                                     : static_cast<QAbstractItemView*>(m_pDetailsView);
}

QAbstractButton* CSymbolBar::GetButton(UINT id) const
{
    for (const auto& [buttonId, button] : m_buttons)
        if (buttonId == id) return button;
    return nullptr;
}

std::vector<int> CSymbolBar::GetSelectedRows() const
{
    std::vector<int> rows;
    // The details view selects both cells of a row, so rows 4 and 1 can arrive as 4, 4, 1, 1.
    // Sorting brings equal numbers together, which unique needs, and the result is 1, 4 in list
    // order.
    for (const QModelIndex& index : m_pIconView->selectionModel()->selectedIndexes()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int CSymbolBar::GetFocusedRow() const
{
    QItemSelectionModel* selection = m_pIconView->selectionModel();
    const QModelIndex current = selection->currentIndex();
    // A row can stay current after a Ctrl click has deselected it; it then does not count as
    // focused and cannot be renamed or dragged.
    if (!current.isValid() || !selection->isSelected(m_pModel->index(current.row(), 0))) return -1;
    return current.row();
}

// Decides the state of a command for the buttons, the context menu and OnCommand alike, so the
// three cannot disagree.
void CSymbolBar::OnUpdateCommand(CCmdUI* ui)
{
    switch (ui->m_nID) {
    case ID_SYMBOL_INSERT:
    case ID_SYMBOL_DELETE: ui->Enable(GetSelectedRows().empty() ? FALSE : TRUE); break;
    case ID_SYMBOL_RENAME: ui->Enable(GetFocusedRow() >= 0 ? TRUE : FALSE); break;
    case ID_SYMBOL_NEW_GROUP: ui->Enable(TRUE); break;
    case ID_SYMBOL_RENAME_GROUP:
    case ID_SYMBOL_DELETE_GROUP: ui->Enable(m_library.GroupsExist()); break;
    case ID_SYMBOL_ARRANGE_NAME: ui->SetRadio(m_library.GetSortKey() == CSymbolLibrary::kSortName); break;
    case ID_SYMBOL_ARRANGE_DATE: ui->SetRadio(m_library.GetSortKey() == CSymbolLibrary::kSortDate); break;
    // Whether a symbol can be added is not known here, so the question goes to the callback;
    // without one the command stays disabled.
    case ID_ADD_SYMBOL:
        if (m_updateCommand)
            m_updateCommand(ui);
        else
            ui->Enable(FALSE);
        break;
    default: break;
    }
}

void CSymbolBar::UpdateControls()
{
    for (const auto& [id, button] : m_buttons) {
        CCmdUI ui(id);
        OnUpdateCommand(&ui);
        button->setEnabled(ui.m_bEnabled != FALSE);
    }
}

void CSymbolBar::OnCommand(UINT id)
{
    // Asked again here because F2, a double click and the queued rename arrive without passing a
    // button that could be disabled.
    CCmdUI state(id);
    OnUpdateCommand(&state);
    if (!state.m_bEnabled) return;
    switch (id) {
    case ID_SYMBOL_INSERT: InsertSelected(); break;
    case ID_SYMBOL_NEW_GROUP: NewGroup(); break;
    case ID_SYMBOL_RENAME_GROUP: RenameGroup(); break;
    case ID_SYMBOL_DELETE_GROUP: DeleteGroup(); break;
    case ID_SYMBOL_DELETE: DeleteSymbols(); break;
    case ID_SYMBOL_RENAME: RenameSymbol(); break;
    case ID_SYMBOL_ARRANGE_NAME:
    case ID_SYMBOL_ARRANGE_DATE:
        m_library.Arrange(id == ID_SYMBOL_ARRANGE_NAME ? CSymbolLibrary::kSortName : CSymbolLibrary::kSortDate);
        m_pModel->Reset(false);
        ShowSort();
        break;
    case ID_ADD_SYMBOL:
        if (m_sendCommand) m_sendCommand(id);
        break;
    default: return;
    }
    UpdateControls();
}

void CSymbolBar::InsertSelected()
{
    if (m_pDoc == nullptr) return;
    // The rows are collected before the first insertion, and the symbols go in from the top of the
    // list down, whatever the order of selecting.
    for (int row : GetSelectedRows()) {
        const CFileItem* item = m_library.GetItem(row);
        if (item != nullptr) m_pDoc->InsertSymbol(item->m_strPath, nullptr);
    }
}

// The name is both the proposal and the answer; it is left untouched when the dialog is cancelled.
bool CSymbolBar::AskGroupName(std::string& name, const std::string& title)
{
    CNewSymbolGroupDlg dialog;
    dialog.m_strName = name;
    dialog.m_strTitle = title;
    if (dialog.DoModal() != IDOK) return false;
    name = dialog.m_strName;
    return true;
}

void CSymbolBar::NewGroup()
{
    std::string name = m_library.ProposeGroupName();
    if (!AskGroupName(name, std::string())) return;
    if (!m_library.CreateGroup(name)) return;
    FillGroupList();
    AfterGroupLoaded();
}

void CSymbolBar::RenameGroup()
{
    const int group = m_library.GetSelectedGroup();
    // Must precede the lookup below, where a negative number cast to an unsigned size would become
    // a huge index.
    if (group < 0) return;
    std::string name = m_library.GetGroups()[static_cast<std::size_t>(group)];
    if (!AskGroupName(name, LoadString(IDS_RENAME_GROUP))) return;
    if (!m_library.RenameGroup(name)) return;
    FillGroupList();
    // The symbols stay the same under the new group name, so their pictures are kept. OnCommand
    // refreshes the buttons afterwards.
    m_pModel->Reset(false);
}

void CSymbolBar::DeleteGroup()
{
    if (m_library.GetSelectedGroup() < 0) return;
    CWaitCursor wait;
    CTrashCan trash(m_moveToTrash);
    if (!m_library.DeleteGroup(trash)) return;
    FillGroupList();
    AfterGroupLoaded();
}

void CSymbolBar::DeleteSymbols()
{
    CTrashCan trash(m_moveToTrash);
    if (m_library.DeleteSymbols(GetSelectedRows(), trash)) AfterGroupLoaded();
}

// Only opens the editor. The typed text comes back through the model's setData and its callback to
// OnRenamed.
void CSymbolBar::RenameSymbol()
{
    const int row = GetFocusedRow();
    if (row < 0) return;
    QAbstractItemView* view = GetCurrentView();
    const QModelIndex index = m_pModel->index(row, 0);
    // The editor is placed over the item, so the row has to be scrolled into view first.
    view->scrollTo(index);
    view->setFocus(Qt::OtherFocusReason);
    view->edit(index);
}

void CSymbolBar::OnRenamed(int row, const std::string& text) { m_library.RenameSymbol(row, text); }

BOOL CSymbolBar::AddSymbolItem(const std::string& path)
{
    const int row = m_library.AddSymbolItem(path);
    if (row < 0) return FALSE;
    // The views must learn of the new row before they can scroll to it or select it.
    m_pModel->AppendRows(1);
    QAbstractItemView* view = GetCurrentView();
    const QModelIndex index = m_pModel->index(row, 0);
    view->scrollTo(index);
    QItemSelectionModel* selection = m_pIconView->selectionModel();
    // Makes the new row both current and the only one selected, which the queued rename below
    // relies on to find it through GetFocusedRow.
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    UpdateControls();
    // Queued, as the name can be typed once the document's command is done.
    QTimer::singleShot(0, this, [this] { OnCommand(ID_SYMBOL_RENAME); });
    return TRUE;
}

void CSymbolBar::OnContextMenu(QAbstractItemView* view, const QPoint& at, bool keyboard)
{
    QMenu menu(view);
    // Insert is marked as the default entry because a double click does the same.
    for (QAction* action : BuildMenu(&menu, GetSymbolContextMenu(), {}))
        if (ActionCommandId(action) == ID_SYMBOL_INSERT) menu.setDefaultAction(action);
    UpdateMenuActions(&menu, [this](CCmdUI* ui) { OnUpdateCommand(ui); });
    // A menu opened by key has no useful pointer position and appears at the top left corner of
    // the list.
    const QPoint global = view->viewport()->mapToGlobal(keyboard ? QPoint(0, 0) : at);
    QAction* chosen = m_execPopup ? m_execPopup(&menu, global) : menu.exec(global);
    // Null means the menu was dismissed without a choice.
    if (chosen != nullptr && chosen->isEnabled()) OnCommand(ActionCommandId(chosen));
}

// Collects the paths of all selected rows, but only while a focused row exists; otherwise the
// result has no paths and BeginDrag stops.
tagSymbolDrag CSymbolBar::MakeDrag(QAbstractItemView* view, const QPoint& at) const
{
    tagSymbolDrag drag;
    const int focused = GetFocusedRow();
    if (focused < 0 || view == nullptr) return drag;
    for (int row : GetSelectedRows())
        if (const CFileItem* item = m_library.GetItem(row)) drag.paths.push_back(item->m_strPath);
    if (view == m_pIconView) {
        // The objects land centred where the picture's centre is let go.
        const QRect icon = IconRectOf(view, m_pModel->index(focused, 0));
        // Vector from the pressed point to the picture's centre: a 64 pixel picture at (16, 0) has
        // its centre at (48, 32), so a press at (30, 40) gives (18, -8). The drop adds it to the
        // pointer's position.
        drag.dropOffset = QPoint(icon.left() + icon.width() / 2, icon.top() + icon.height() / 2) - at;
    }
    return drag;
}

void CSymbolBar::BeginDrag(QAbstractItemView* view, const QPoint& at)
{
    const tagSymbolDrag payload = MakeDrag(view, at);
    if (payload.paths.empty()) return;
    const int focused = GetFocusedRow();
    const QModelIndex index = m_pModel->index(focused, 0);
    // Needs no delete here, as Qt disposes of the drag object once the drag is over.
    auto* drag = new QDrag(view);
    drag->setMimeData(EncodeSymbolDrag(payload));
    const CFileItem* item = m_library.GetItem(focused);
    // If the focused symbol's picture has not been made yet, the drag starts without one.
    if (item != nullptr && item->m_nThumbnail >= 0) {
        const bool large = view == m_pIconView;
        const QPixmap picture = m_pModel->GetThumbnail(item->m_nThumbnail, large);
        drag->setPixmap(picture);
        const QRect icon = IconRectOf(view, index);
        // The large picture stays under the pointer as it was gripped: pressed at (30, 40) with
        // its corner at (16, 0), the hot spot is (14, 40). The small one is centred, since in the
        // details view the press may lie far from it.
        drag->setHotSpot(large ? at - icon.topLeft() : QPoint(picture.width() / 2, picture.height() / 2));
    }
    drag->exec(Qt::CopyAction);
}

void CSymbolBar::OnClose() { m_library.StoreSettings(); }
