// The program with shapes on the page and selected, for the tests of the
// shape dialogs.
#pragma once

#include <initializer_list>

#include "app/view/VantreliaView.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawObjectList.h"
#include "tests/app_ui/ProgramFixture.h"
#include "tests/drawing/ShapeTestSupport.h"

struct ShapeDialogFixture : ProgramFixture {
    // The shapes go on the page as one step and become the selection.
    void Select(std::initializer_list<CDrawCurve*> shapes)
    {
        CDrawObjectList list;
        for (CDrawCurve* s : shapes) list.AddTail(s);
        Doc()->AttachObjects(&list);
        session.GetView()->SelectObjects(&list, FALSE);
    }
};
