/*
 * Shows a message box from a Windows-style type word and returns the matching answer id.
 * MessageBox takes icon, buttons and default button from that word, runs the box modally and
 * translates the pressed button back through AnswerFor. A box closed without a button gets its
 * answer from the set of buttons it offered.
 */
#include "QtPrompter.h"

#include <QApplication>

QMessageBox::StandardButtons QtPrompter::ButtonsFor(UINT type)
{
    // The mask strips icon and default-button bits, so MB_YESNO combined with MB_ICONQUESTION
    // still matches MB_YESNO; an unlisted style gets a lone OK.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_ABORTRETRYIGNORE: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MB_YESNOCANCEL: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO: return QMessageBox::Yes | QMessageBox::No;
    case MB_RETRYCANCEL: return QMessageBox::Retry | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

QMessageBox::StandardButton QtPrompter::DefaultButtonFor(UINT type)
{
    // DefaultAnswer works out the default as an answer id; this only turns that id into Qt's
    // button.
    switch (DefaultAnswer(type)) {
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

QMessageBox::Icon QtPrompter::IconFor(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int QtPrompter::AnswerFor(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Ignore: return IDIGNORE;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;
    }
}

int QtPrompter::MessageBox(const std::string& text, UINT type)
{
    QMessageBox box(IconFor(type), QApplication::applicationDisplayName(), QString::fromStdString(text),
                    ButtonsFor(type), m_parent);
    box.setDefaultButton(DefaultButtonFor(type));
    const int result = box.exec();
    // Closing the box without a button counts as its escape answer.
    if (result == 0 || result == -1) {
        const auto buttons = ButtonsFor(type);
        // Cancel wins wherever it is offered, and a lone OK counts as OK. Yes/No has neither, so
        // it returns the type's default answer.
        if (buttons & QMessageBox::Cancel) return IDCANCEL;
        if (buttons == QMessageBox::Ok) return IDOK;
        return DefaultAnswer(type);
    }
    return AnswerFor(static_cast<QMessageBox::StandardButton>(result));
}
