#include "app/ui/frame/MenuBuilder.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>

#include "app/shell/CmdUI.h"

namespace {

// The keys of a menu item's text. "Enter" names both Enter keys of the
// keyboard there; Qt tells the main one (Return) from the keypad's, so an
// item with Enter takes both, the one its menu shows first.
QList<QKeySequence> ShortcutsOf(const QString& keys)
{
    const QKeySequence sequence(keys, QKeySequence::PortableText);
    QList<QKeySequence> shortcuts{sequence};
    if (sequence.count() == 1 && sequence[0].key() == Qt::Key_Enter)
        shortcuts.append(QKeySequence(QKeyCombination(sequence[0].keyboardModifiers(), Qt::Key_Return)));
    return shortcuts;
}

}  // namespace

std::vector<QAction*> BuildMenu(QMenu* menu, const std::vector<tagMenuItem>& items,
                                const std::function<void(UINT)>& onCommand)
{
    std::vector<QAction*> made;
    for (const tagMenuItem& item : items) {
        if (item.id == 0 && item.children.empty()) {
            menu->addSeparator();
            continue;
        }
        const QString full = QString::fromStdString(item.text);
        const qsizetype tab = full.indexOf('\t');
        const QString text = tab < 0 ? full : full.left(tab);
        if (item.id == 0) {
            QMenu* sub = menu->addMenu(text);
            auto subMade = BuildMenu(sub, item.children, onCommand);
            made.insert(made.end(), subMade.begin(), subMade.end());
            continue;
        }
        QAction* action = menu->addAction(text);
        action->setData(static_cast<uint>(item.id));
        if (tab >= 0)
            action->setShortcuts(ShortcutsOf(full.mid(tab + 1)));
        action->setStatusTip(QString::fromStdString(GetCommandPrompt(item.id)));
        const UINT id = item.id;
        QObject::connect(action, &QAction::triggered, menu, [onCommand, id] {
            if (onCommand)
                onCommand(id);
        });
        made.push_back(action);
    }
    return made;
}

UINT ActionCommandId(const QAction* action)
{
    if (action == nullptr)
        return 0;
    bool ok = false;
    const uint id = action->data().toUInt(&ok);
    return ok ? id : 0;
}

void ApplyUpdate(QAction* action, const std::function<void(CCmdUI*)>& update)
{
    const UINT id = ActionCommandId(action);
    if (id == 0)
        return;
    CCmdUI ui(id);
    update(&ui);
    action->setEnabled(ui.m_bEnabled != FALSE);
    const bool checkable = ui.m_nCheck != 0 || action->isCheckable();
    action->setCheckable(checkable);
    if (checkable)
        action->setChecked(ui.m_nCheck != 0);
    // A radio mark is drawn by an exclusive group; its own group per action
    // keeps the menus' other items untouched.
    if (ui.m_bRadio && action->actionGroup() == nullptr) {
        auto* group = new QActionGroup(action);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        group->addAction(action);
    }
}

void UpdateMenuActions(QMenu* menu, const std::function<void(CCmdUI*)>& update)
{
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu())
            UpdateMenuActions(sub, update);
        else
            ApplyUpdate(action, update);
    }
}
