#pragma once

#include <QMessageBox>

#include "platform/Prompter.h"

class QWidget;

// Message boxes of the program.
class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    int MessageBox(const std::string& text, UINT type) override;

    // The buttons, default button and icon of a message-box style.
    static QMessageBox::StandardButtons ButtonsFor(UINT type);
    static QMessageBox::StandardButton DefaultButtonFor(UINT type);
    static QMessageBox::Icon IconFor(UINT type);
    // The answer id of a pressed button.
    static int AnswerFor(QMessageBox::StandardButton button);

private:
    QWidget* m_parent;
};
