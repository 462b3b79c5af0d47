/*
 * Runs the outline dialog over a picture and hands the traced contours to the calling command. The
 * object registers itself as runner and its welding member as hook for as long as it lives. Run
 * gives up with IDCANCEL at the first step that fails and fills the result after acceptance alone.
 */
#include "app/ui/dialogs/MakeOutlineRunner.h"

#include <QApplication>
#include <QWidget>

#include "drawing/DrawPicture.h"
#include "import/Dib.h"
#include "import/MakeOutlineDlg.h"
#include "import/ui/MakeOutlineDialog.h"
#include "platform/Prompter.h"

CMakeOutlineRunner::CMakeOutlineRunner(QWidget* parent)
    : m_pParent(parent), m_pPrevious(SetMakeOutlineDlgRunner(this)), m_pPreviousWelding(SetContourWeldingHook(&m_welding))
{
}

CMakeOutlineRunner::~CMakeOutlineRunner()
{
    // The hook points at a member, which is still alive in the destructor's body, so it must be
    // withdrawn here.
    SetContourWeldingHook(m_pPreviousWelding);
    SetMakeOutlineDlgRunner(m_pPrevious);
}

int CMakeOutlineRunner::Run(CDrawPicture& picture, const CRect& bounds, tagImageOutline& result)
{
    // Pictures hold the program's bitmaps; any other image cannot be traced.
    const auto* image = dynamic_cast<const CDib*>(picture.GetImage());
    if (image == nullptr) return IDCANCEL;
    CMakeOutlineDlg model(bounds.left, bounds.top, bounds.right, bounds.bottom);
    if (!model.SetImage(image)) return IDCANCEL;

    QWidget* owner = m_pParent;
    if (owner == nullptr) owner = QApplication::activeModalWidget();
    if (owner == nullptr) owner = QApplication::activeWindow();
    // The dialog works on the model by reference; the model is declared first and so outlives it.
    CMakeOutlineDialog dialog(model, owner);
    if (!dialog.Initialize()) return IDCANCEL;
    if (dialog.exec() != QDialog::Accepted) return IDCANCEL;

    // The contours move over to the command.
    CBezierPointArray& contours = model.GetContours();
    for (int i = 0; i < contours.GetSize(); ++i) result.outline.Add(contours[i]);
    contours.RemoveAll();
    result.weld = model.m_bWeldContours;
    return IDOK;
}
