/*
 * Builds the windows of four printing dialogs from tables. Each function lays its controls out on
 * a grid, creates a CModelDialog over the caller's dialog object and that table, and then hooks up
 * the function that draws its pictures. The ids in a table come from the dialog class behind the
 * local alias, so the dialog and its window refer to the same controls. The dialog object comes in
 * by reference and has to outlive the window, which the caller owns.
 */
#include "app/ui/dialogs/PrintingDialogs.h"

#include "app/printing/CutSetupDlg.h"
#include "app/printing/PrintSetupDlg.h"
#include "app/printing/TilingDlg.h"
#include "app/ui/dialogs/PrintingPictures.h"

std::unique_ptr<CModelDialog> MakeTilingWindow(CTilingDlg& dialog, QWidget* parent)
{
    using T = CTilingDlg;
    // An entry holds id, row, column, row span, column span and caption. The picture starts at row
    // 0 and spans nine rows, so it fills column 0 down to row 8 while the fields use columns 1 to
    // 3. Id 0 marks text with no id in the dialog class, which is why such an entry carries its
    // own caption.
    const std::vector<tagControlPlace> places = {
        {T::IDC_PICTURE, 0, 0, 9, 1},
        {T::IDC_TILED, 0, 1, 1, 3},
        {T::IDC_COLUMNS_LABEL, 1, 1},
        {T::IDC_COLUMNS, 1, 2},
        {T::IDC_COLUMNS_SPACER, 1, 3},
        {T::IDC_ROWS_LABEL, 2, 1},
        {T::IDC_ROWS, 2, 2},
        {T::IDC_ROWS_SPACER, 2, 3},
        {T::IDC_OVERLAP_LABEL, 3, 1},
        {T::IDC_OVERLAP, 3, 2},
        {1001, 3, 3},
        {0, 4, 1, 1, 1, "Segment Size"},
        {T::IDC_CHANGE_SIZE, 4, 2, 1, 2},
        {0, 5, 1, 1, 1, "Width"},
        {T::IDC_SEGMENT_WIDTH, 5, 2},
        {1002, 5, 3},
        {0, 6, 1, 1, 1, "Length"},
        {T::IDC_SEGMENT_LENGTH, 6, 2},
        {1003, 6, 3},
        {0, 7, 1, 1, 1, "Overall Size"},
        {0, 8, 1, 1, 1, "Width"},
        {T::IDC_OVERALL_WIDTH, 8, 2},
        {1004, 8, 3},
        {0, 9, 1, 1, 1, "Length"},
        {T::IDC_OVERALL_LENGTH, 9, 2},
        {1005, 9, 3},
        {IDOK, 10, 0},
        {IDCANCEL, 10, 1},
    };
    // The unit goes in as a plain bool computed here, so a later change of m_bInch does not reach
    // the window through this argument.
    auto window = std::make_unique<CModelDialog>(dialog, QStringLiteral("Tiling"), dialog.m_bInch != 0, places, parent);
    // Attached before the window is handed out, so the pictures are available by the time the
    // caller runs Initialize().
    window->SetPictureSource(&PrintingPicture);
    return window;
}

std::unique_ptr<CModelDialog> MakeCutSetupWindow(CCutSetupDlg& dialog, QWidget* parent)
{
    using C = CCutSetupDlg;
    // The grid is six columns wide, and spans have to add up within it: the device starts in
    // column 1 and spans three, which leaves columns 4 and 5 for the two entries after it. Rows 13
    // and 14 hold two groups of label, value and unit each, in columns 0 to 2 and 3 to 5. An entry
    // moved or widened here must not run into its neighbour's cells.
    const std::vector<tagControlPlace> places = {
        {0, 0, 0, 1, 1, "Name:"},
        {C::IDC_DEVICE, 0, 1, 1, 3},
        {C::IDC_PROPERTY, 0, 4},
        {C::IDC_CHANGE, 0, 5},
        {0, 1, 0, 1, 1, "Status:"},
        {C::IDC_STATUS, 1, 1, 1, 3},
        {0, 2, 0, 1, 1, "Type:"},
        {C::IDC_TYPE, 2, 1, 1, 3},
        {0, 3, 0, 1, 1, "Where:"},
        {C::IDC_PORT, 3, 1, 1, 5},
        {0, 4, 0, 1, 1, "Comment:"},
        {C::IDC_COMMENT, 4, 1, 1, 5},
        {C::IDC_PICTURE, 5, 0, 3, 1},
        {C::IDC_WIDTH_LABEL, 5, 1},
        {C::IDC_MEDIA_WIDTH, 5, 2},
        {C::IDC_UNIT_WIDTH, 5, 3},
        {C::IDC_LENGTH_LABEL, 6, 1},
        {C::IDC_MEDIA_LENGTH, 6, 2},
        {C::IDC_UNIT_LENGTH, 6, 3},
        {C::IDC_ROTATE_LABEL, 7, 1},
        {C::IDC_ROTATION, 7, 2, 1, 2},
        {C::IDC_USE_MACHINE_CUT, 8, 0, 1, 4},
        {C::IDC_GET_CUT, 8, 4, 1, 2},
        {C::IDC_FORCE_LABEL, 9, 0},
        {C::IDC_FORCE, 9, 1},
        {C::IDC_FORCE_UNIT, 9, 2},
        {C::IDC_SPEED_LABEL, 10, 0},
        {C::IDC_SPEED, 10, 1},
        {C::IDC_SPEED_UNIT, 10, 2},
        {C::IDC_OFFSET_LABEL, 11, 0},
        {C::IDC_OFFSET, 11, 1},
        {C::IDC_UNIT_OFFSET, 11, 2},
        {C::IDC_USE_MACHINE_PERFORATION, 12, 0, 1, 4},
        {C::IDC_GET_PERFORATION, 12, 4, 1, 2},
        {C::IDC_PERFORATION_LENGTH_LABEL, 13, 0},
        {C::IDC_PERFORATION_LENGTH, 13, 1},
        {C::IDC_UNIT_PERFORATION, 13, 2},
        {C::IDC_PERFORATION_FORCE_LABEL, 13, 3},
        {C::IDC_PERFORATION_FORCE, 13, 4},
        {C::IDC_PERFORATION_FORCE_UNIT, 13, 5},
        {C::IDC_HALF_CUT_LENGTH_LABEL, 14, 0},
        {C::IDC_HALF_CUT_LENGTH, 14, 1},
        {C::IDC_UNIT_HALF_CUT, 14, 2},
        {C::IDC_HALF_CUT_FORCE_LABEL, 14, 3},
        {C::IDC_HALF_CUT_FORCE, 14, 4},
        {C::IDC_PERFORATION_FORCE_UNIT2, 14, 5},
        {IDOK, 15, 0},
        {IDCANCEL, 15, 1},
    };
    auto window =
        std::make_unique<CModelDialog>(dialog, QStringLiteral("Cut Setting"), dialog.m_bInch != 0, places, parent);
    // This source takes an index from 0 to 3, not a picture id, so the two sources cannot be
    // swapped: each returns an empty picture for the other's numbers.
    window->SetPictureSource(&CutterPicture);
    return window;
}

std::unique_ptr<CModelDialog> MakePrintSetupWindow(CPrintSetupDlg& dialog, QWidget* parent)
{
    using P = CPrintSetupDlg;
    // Seven columns: the picture in column 0 over rows 0 to 7, then two groups of caption, field
    // and a numbered control in columns 1 to 3 and 4 to 6. The ampersands mark the access letters
    // T, B, F, R, W and L; they differ from each other, and a new caption should keep it so.
    const std::vector<tagControlPlace> places = {
        {P::IDC_PICTURE, 0, 0, 8, 1},
        {P::IDC_FIT, 0, 1, 1, 6},
        {0, 1, 1, 1, 1, "Margins"},
        {0, 2, 1, 1, 1, "&Top"},
        {P::IDC_TOP, 2, 2},
        {1000, 2, 3},
        {0, 2, 4, 1, 1, "&Bottom"},
        {P::IDC_BOTTOM, 2, 5},
        {1001, 2, 6},
        {0, 3, 1, 1, 1, "Le&ft"},
        {P::IDC_LEFT, 3, 2},
        {1002, 3, 3},
        {0, 3, 4, 1, 1, "&Right"},
        {P::IDC_RIGHT, 3, 5},
        {1003, 3, 6},
        {0, 4, 1, 1, 1, "Crop marks"},
        {0, 5, 1, 1, 1, "&W"},
        {P::IDC_WIDTH, 5, 2},
        {1004, 5, 3},
        {0, 5, 4, 1, 1, "&L"},
        {P::IDC_LENGTH, 5, 5},
        {1005, 5, 6},
        {P::IDC_FINE_ADJUSTMENT, 6, 1, 1, 3},
        {P::IDC_ADJUST, 6, 4, 1, 3},
        {0, 7, 1, 1, 1, "Layout Points"},
        {P::IDC_LAYOUT_POINTS, 7, 2},
        {P::IDC_PRINTER_SETUP, 7, 4, 1, 3},
        {IDOK, 8, 0},
        {IDCANCEL, 8, 1},
    };
    auto window = std::make_unique<CModelDialog>(dialog, QStringLiteral("Printing Setup"), dialog.m_bInch != FALSE,
                                                 places, parent);
    window->SetPictureSource(&PrintingPicture);
    return window;
}

std::unique_ptr<CModelDialog> MakeCropMarkWindow(CCropMarkDlg& dialog, QWidget* parent)
{
    using M = CCropMarkDlg;
    // Ids from 1000 up also occur in the other tables, in other places, so such a number means
    // something only within its own dialog.
    const std::vector<tagControlPlace> places = {
        {M::IDC_PICTURE, 0, 0, 4, 1},
        {0, 0, 1, 1, 1, "Base&X"},
        {M::IDC_BASE_X, 0, 2},
        {1000, 0, 3},
        {0, 1, 1, 1, 1, "Base&Y"},
        {M::IDC_BASE_Y, 1, 2},
        {1001, 1, 3},
        {0, 2, 1, 1, 1, "&W"},
        {M::IDC_WIDTH, 2, 2},
        {1002, 2, 3},
        {0, 3, 1, 1, 1, "&L"},
        {M::IDC_LENGTH, 3, 2},
        {1003, 3, 3},
        {IDOK, 4, 0},
        {IDCANCEL, 4, 1},
    };
    auto window = std::make_unique<CModelDialog>(dialog, QStringLiteral("Crop Mark Adjustment"), dialog.m_bInch != FALSE,
                                                 places, parent);
    window->SetPictureSource(&PrintingPicture);
    return window;
}
