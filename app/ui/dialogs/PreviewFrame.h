// The preview area of the shape dialogs and the radio-group exchange they share.
#pragma once

#include <functional>

#include <QFrame>

#include "platform/Rect.h"

class DeviceContext;
class QButtonGroup;
class QPaintEvent;

// A sunken frame whose picture the dialog's computation paints. The
// computation works in the dialog's coordinates, as the frame's client
// rectangle there; the frame paints through a device shifted accordingly.
class CPreviewFrame : public QFrame {
public:
    CPreviewFrame(int width, int height, QWidget* parent = nullptr);

    // Called with a device in the dialog's coordinates at every paint.
    std::function<void(DeviceContext*)> m_paint;

    // The frame's client rectangle in the coordinates of `dialog`.
    CRect ClientRectIn(const QWidget* dialog) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The id of the checked radio of the group, -1 when none is.
int GetCheckedRadio(const QButtonGroup* group);
// Checks the radio with the id; any other value leaves every radio unchecked.
void SetCheckedRadio(QButtonGroup* group, int id);
