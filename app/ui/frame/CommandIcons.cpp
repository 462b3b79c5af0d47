/*
 * Looks a command up by id in one fixed table and gives its picture from the icon theme, from the
 * built-in drawings, or from the first with the second as a fallback. The loading functions
 * prepare the theme before they ask for a picture, and that set-up runs once per process.
 */
#include "app/ui/frame/CommandIcons.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>


namespace {

// Each row has at least one of the two names, and rows may share a drawing, as 57603 and 57604 do
// with "save".
struct tagCommandIcon {
    UINT id;
    const char* themeName;  // freedesktop name, or null for ours only
    const char* own;        // our drawing in resources/icons, or null
};

// Toolbar commands first; the menu-only ones use the theme alone.
constexpr tagCommandIcon kIcons[] = {
    {57600, "document-new", "new"},
    {57601, "document-open", "open"},
    {57603, "document-save", "save"},
    {57604, "document-save-as", "save"},
    {32784, "document-import", "import"},
    {32787, nullptr, "cutting"},
    {57607, "document-print", "print"},
    {57643, "edit-undo", "undo"},
    {57644, "edit-redo", "redo"},
    {57635, "edit-cut", "cut"},
    {57634, "edit-copy", "copy"},
    {57637, "edit-paste", "paste"},
    {32816, "zoom-fit-best", "fit"},
    {33094, nullptr, "origin"},
    {32821, nullptr, "symbol"},
    {32914, "document-properties", "properties"},
    {32769, "edit-select", "select"},
    {32770, "edit-node", "edit"},
    {32778, "zoom-in", "zoom"},
    {32771, "draw-text", "text"},
    {32772, "draw-rectangle", "rectangle"},
    {32773, "draw-ellipse", "ellipse"},
    {32774, "draw-polygon", "polygon"},
    {32775, "draw-star", "star"},
    {32776, "draw-polyline", "polyline"},
    {32777, "draw-bezier-curves", "curve"},
    {32779, "format-stroke-color", "linecolor"},
    {33153, nullptr, "perforated"},
    {57632, "edit-delete", nullptr},
    {57642, "edit-select-all", nullptr},
    {57664, "help-about", nullptr},
    {57665, "application-exit", nullptr},
    {32944, "help-contents", nullptr},
};

// The result points into the constant table, so it stays valid; an id that is not listed gives
// null.
const tagCommandIcon* Find(UINT id)
{
    for (const tagCommandIcon& icon : kIcons)
        if (icon.id == id)
            return &icon;
    return nullptr;
}

bool IsThemeInstalled(const QString& name)
{
    // A theme counts as installed when a search path has a folder of its name with an index.theme
    // file in it.
    for (const QString& dir : QIcon::themeSearchPaths())
        if (QFileInfo::exists(QDir(dir).filePath(name + QStringLiteral("/index.theme"))))
            return true;
    return false;
}

// A desktop without an icon theme of its own (or one without drawing
// pictures) borrows from the theme that set-up installs.
void SetUpIconTheme()
{
    // The static's initialiser runs on the first call only, so a later change of the desktop theme
    // is not looked at again.
    static const bool done = [] {
        const QString borrowed = QStringLiteral("breeze");
        if (!IsThemeInstalled(borrowed))
            return true;
        const QString current = QIcon::themeName();
        // "hicolor" is the base theme that others fall back on, so it is treated like no theme. A
        // desktop with another theme keeps it and can gain only the fallback.
        if (current.isEmpty() || current == QStringLiteral("hicolor"))
            QIcon::setThemeName(borrowed);
        const QString fallback = QIcon::fallbackThemeName();
        if (fallback.isEmpty() || fallback == QStringLiteral("hicolor"))
            QIcon::setFallbackThemeName(borrowed);
        return true;
    }();
    (void)done;
}

}  // namespace

bool HasCommandIcon(UINT id) { return Find(id) != nullptr; }

const char* GetCommandIconName(UINT id)
{
    const tagCommandIcon* icon = Find(id);
    // A missing name comes back as an empty string, not null, so it can be used as text at once.
    return icon != nullptr && icon->themeName != nullptr ? icon->themeName : "";
}

QString GetCommandIconResource(UINT id)
{
    const tagCommandIcon* icon = Find(id);
    if (icon == nullptr || icon->own == nullptr)
        return {};
    // For 57604 this gives ":/icons/save.svg".
    return QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(icon->own));
}

QIcon LoadCommandIcon(UINT id)
{
    const tagCommandIcon* icon = Find(id);
    if (icon == nullptr)
        return {};
    // Must come before fromTheme, which searches the themes set at that moment.
    SetUpIconTheme();
    QIcon own;
    if (icon->own != nullptr)
        own = QIcon(GetCommandIconResource(id));
    if (icon->themeName == nullptr)
        return own;
    // With no drawing of ours, as for 57632, own is a null icon, and so is the result when no
    // theme has the name.
    return QIcon::fromTheme(QString::fromLatin1(icon->themeName), own);
}

QIcon LoadProgramIcon()
{
    SetUpIconTheme();
    return QIcon::fromTheme(QStringLiteral("vantrelia"), QIcon(QStringLiteral(":/icons/vantrelia.svg")));
}
