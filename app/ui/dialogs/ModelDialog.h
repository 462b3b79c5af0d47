// The window of a dialog whose controls and rules live in a CDialogModel.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QPixmap>
#include <QString>

#include "app/shell/DialogModel.h"
#include "platform/qt/PropertyPageDlg.h"

class QGridLayout;

// Where a control sits in the window's grid. A placement with id 0 is a
// plain text of the window (a caption without behaviour).
struct tagControlPlace {
    int id;
    int row;
    int column;
    int rowSpan = 1;
    int columnSpan = 1;
    const char* text = nullptr;
};

// Builds one widget per control of the model, placed on a grid, with OK and
// Cancel at the bottom. Every user input goes to the model as an event
// (typing, leaving an edit, clicks, a combo choice) and the widgets then
// show the model again; the window closes when the model ends the dialog.
class CModelDialog : public CPropertyPageDlg {
public:
    CModelDialog(CDialogModel& model, const QString& title, bool inch, const std::vector<tagControlPlace>& places,
                 QWidget* parent = nullptr);

    // The widget of a control by its dialog id; null when there is none.
    QWidget* Control(int id) const;
    // The pictures of the picture controls, by picture id.
    void SetPictureSource(std::function<QPixmap(int picture)> source);
    // Opens the dialog's state (OnInitDialog) and shows it.
    void Initialize();
    // Shows the model's state in the widgets.
    void Sync();

    void accept() override;
    void reject() override;

private:
    // Runs one event of the model, then shows its state and closes when it ended.
    void Dispatch(const std::function<void()>& event);

    CDialogModel& m_model;
    std::map<int, QWidget*> m_widgets;
    std::function<QPixmap(int)> m_pictures;
    bool m_bDispatching = false;
    bool m_bClosing = false;
};
