// A real document and view with the shape commands on a command route, and
// scripted answers for the dialogs they open.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/shapes/CutLineTypeDlg.h"
#include "app/shapes/ShapeCommands.h"
#include "app/shell/CmdTarget.h"
#include "app/shell/CmdUI.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawGroup.h"
#include "drawing/PreviewGeoOpe.h"
#include "drawing/PreviewWeed.h"
#include "platform/Prompter.h"
#include "tests/app/CommandRouteSupport.h"
#include "tests/app/DocViewFixture.h"
#include "tests/drawing/CurveTestSupport.h"
#include "tests/drawing/ShapeTestSupport.h"

// The Subtract Shape dialog as a user answers it: opened, then OK (with
// the line kind `lineKind` chosen when it is 0 or 1) or Cancel.
struct ScriptedSubtract : CPreviewGeoOpeRunner {
    ScriptedSubtract() : previous(SetPreviewGeoOpeRunner(this)) {}
    ~ScriptedSubtract() override { SetPreviewGeoOpeRunner(previous); }
    int Run(CPreviewGeoOpe& dialog) override
    {
        ++runs;
        seenLineKind = dialog.m_nLineKind;
        if (!dialog.OnInitDialog()) return IDCANCEL;
        if (answer == IDOK) {
            if (lineKind == 0 || lineKind == 1) dialog.m_nLineKind = lineKind;
            dialog.OnOK();
        }
        dialog.OnDestroy();
        return answer;
    }
    CPreviewGeoOpeRunner* previous;
    int answer = IDCANCEL;
    int lineKind = -3;
    int runs = 0;
    int seenLineKind = -3;
};

// The Weeding dialog: its opening values, then OK or Cancel.
struct ScriptedWeeding : CPreviewWeedRunner {
    ScriptedWeeding() : previous(SetPreviewWeedRunner(this)) {}
    ~ScriptedWeeding() override { SetPreviewWeedRunner(previous); }
    int Run(CPreviewWeed& dialog) override
    {
        ++runs;
        dialog.SetDefaults();
        dialog.BuildPreview();
        if (answer == IDOK)
            dialog.OnOK();
        else
            dialog.OnCancel();
        dialog.OnDestroy();
        return answer;
    }
    CPreviewWeedRunner* previous;
    int answer = IDOK;
    int runs = 0;
};

// The cut-line-kind question.
struct ScriptedCutLineType : CCutLineTypeDlgRunner {
    ScriptedCutLineType() : previous(SetCutLineTypeDlgRunner(this)) {}
    ~ScriptedCutLineType() override { SetCutLineTypeDlgRunner(previous); }
    int Run(CCutLineTypeDlg& dialog) override
    {
        ++runs;
        seenKind = dialog.m_nKind;
        if (answer == IDOK) dialog.m_nKind = kind;
        return answer;
    }
    CCutLineTypeDlgRunner* previous;
    int answer = IDCANCEL;
    int kind = 0;
    int runs = 0;
    int seenKind = -3;
};

class ShapeCommandFixture : public DocViewFixture {
protected:
    ShapeCommandFixture()
    {
        AddShapeCommands(target, *view);
        router.SetRoute({&target});
        // A shown sheet, as the window has it.
        view->m_sizeScaledSheet = CSize(400, 600);
    }

    bool Enabled(UINT id) { return CommandEnabled(router, id); }
    int Checked(UINT id) { return CommandCheck(router, id); }
    std::size_t Steps() const { return doc.m_undoList.size(); }
    std::vector<CDrawObject*> PageObjects() const { return view->GetPageObjects(); }

    // A box curve on the page (no undo step).
    CDrawCurve* Box(int l, int t, int r, int b, bool perforated = false)
    {
        CDrawCurve* curve = RectCurve(l, t, r, b);
        curve->m_bPerforated = perforated ? 1 : 0;
        Add(curve);
        return curve;
    }
    // A straight open line of two points.
    CDrawCurve* Line(int x0, int y0, int x1, int y1)
    {
        auto* curve = new CDrawCurve(Path({Node(x0, y0), Node(x1, y1)}, false), nullptr);
        Add(curve);
        return curve;
    }
    // The objects under one new frame, as the Group command leaves them.
    CDrawGroup* Group(const std::vector<CDrawObject*>& members)
    {
        auto* list = new CDrawObjectList;
        for (CDrawObject* m : members) list->AddTail(m);
        list->MakeGroup(&doc, FALSE, 0);
        auto* frame = new CDrawGroup(list, &doc);
        doc.m_pCurPage->AddObject(frame, FALSE);
        return frame;
    }
    void Select(const std::vector<CDrawObject*>& objects)
    {
        view->DeselectObject(nullptr, FALSE);
        for (CDrawObject* o : objects) view->SelectObject(o, FALSE);
    }
    // The page as it is now, recorded as the present for undo.
    void Settle() { doc.EndModify(nullptr); }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : prompter.messages) texts.push_back(m.text);
        return texts;
    }

    CCmdTarget target;
    CCommandRouter router;
    ScriptedPrompter prompter;
    ScopedPrompter prompterScope{prompter};
};

inline const std::string kStraightLine = "A straight line is selected, so a new shape cannot be formed.";
inline const std::string kNotOverlapping = "The shapes are not overlapping, so a new shape cannot be formed.";
