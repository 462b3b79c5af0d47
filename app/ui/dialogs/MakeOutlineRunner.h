// CMakeOutlineRunner: shows the Image Outline dialog for the document's command and offers it the contour welding.
#pragma once

#include "app/document/ImageOutlineRunner.h"
#include "app/shapes/ContourWelding.h"

class QWidget;

// While it lives, Image Outline runs the Qt dialog over the picture and
// welds through CContourWelding; the previous runner and hook come back
// at the end.
class CMakeOutlineRunner : public CMakeOutlineDlgRunner {
public:
    // The dialog opens over `parent`, or the active window when null.
    explicit CMakeOutlineRunner(QWidget* parent = nullptr);
    ~CMakeOutlineRunner() override;
    CMakeOutlineRunner(const CMakeOutlineRunner&) = delete;
    CMakeOutlineRunner& operator=(const CMakeOutlineRunner&) = delete;

    // IDCANCEL without a picture that can be copied or when the user cancels.
    int Run(CDrawPicture& picture, const CRect& bounds, tagImageOutline& result) override;

private:
    QWidget* m_pParent;
    CContourWelding m_welding;
    CMakeOutlineDlgRunner* m_pPrevious;
    CContourWeldingHook* m_pPreviousWelding;
};
