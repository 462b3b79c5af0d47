// The Connect dialog: how two picked curve ends are joined.
#pragma once

#include "platform/Types.h"

class CCurveCombineDialog;
class CVantreliaView;

// Runs the dialog modally; the Qt interface implements it. Returns the
// button that closed it (IDOK when accepted).
class CCurveCombineDialogRunner {
public:
    virtual ~CCurveCombineDialogRunner() = default;
    virtual int Run(CCurveCombineDialog& dialog) = 0;
};

// Installs the runner (null removes it); returns the previous one.
CCurveCombineDialogRunner* SetCurveCombineDialogRunner(CCurveCombineDialogRunner* runner);

// Dialog 310 "Connect". Its OK does the joining, then ends the dialog.
class CCurveCombineDialog {
public:
    static constexpr int IDD = 310;
    static constexpr int IDC_STRAIGHT = 1190;  // mode 0
    static constexpr int IDC_CURVED = 1191;    // mode 1

    explicit CCurveCombineDialog(CVantreliaView* view) : m_pView(view) {}

    // IDOK when accepted; IDCANCEL when no dialog can be shown.
    int DoModal();
    // Joins the curves of the view's connection points with the chosen link.
    void OnOK();

    // 0 "Connect with straight line", 1 "Connect with curved line".
    int m_nMode = 0;
    CVantreliaView* m_pView;
};
