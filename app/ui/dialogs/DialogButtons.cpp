/*
 * Lays out small dialogs, setting their content beside an OK and Cancel column and stacking radio
 * buttons in a titled box, and hands the created widgets back through the parameters while Qt
 * parents own them.
 */
#include "app/ui/dialogs/DialogButtons.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

void LayOutWithButtons(QDialog* dialog, QWidget* content, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    // The slots are virtual, so a dialog that overrides accept() or reject() receives the click
    // and decides itself whether to close.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(dialog);
    layout->addWidget(content);
    layout->addLayout(buttons);
}

QGroupBox* MakeRadioBox(QWidget* parent, const QString& title, std::initializer_list<const char*> texts,
                        QButtonGroup*& group, QRadioButton** radios)
{
    auto* box = new QGroupBox(title, parent);
    group = new QButtonGroup(parent);
    auto* column = new QVBoxLayout(box);
    int id = 0;
    for (const char* text : texts) {
        // Index and button id stay equal; the caller's array needs room for one pointer per text.
        radios[id] = new QRadioButton(QString::fromUtf8(text), box);
        group->addButton(radios[id], id);
        column->addWidget(radios[id]);
        ++id;
    }
    return box;
}
