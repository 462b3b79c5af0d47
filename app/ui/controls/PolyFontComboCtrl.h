// The font list box as a Qt combo box (CPolyFontComboCtrl): the families of CPolyFontComboBox, each entry drawn as its DrawItem says.
#pragma once

#include <string>

#include <QComboBox>
#include <QPixmap>

#include "drawing/PolyFontComboBox.h"

class QPainter;

// A drop-down list of font families. The list itself (entries, kinds,
// selection, lookups) is the CPolyFontComboBox it holds; this widget shows
// it, measures for it and draws every entry, the selection field included,
// through its DrawItem with the kind icons of bitmap 245.
class CPolyFontComboCtrl : public QComboBox, private IFontListMeasure {
public:
    explicit CPolyFontComboCtrl(QWidget* parent = nullptr);
    ~CPolyFontComboCtrl() override;

    CPolyFontComboBox& List() { return m_list; }
    const CPolyFontComboBox& List() const { return m_list; }

    BOOL FillFonts(int flags);
    BOOL CreateTypeImages();
    int SelectFont(const char* face, UINT flags);
    // Entries added to List() directly are shown after Reload.
    void Reload();

    // Draws entry `index` into `rect` as the list does (tests and the
    // selection field use it too).
    void PaintItem(QPainter& painter, int index, const QRect& rect, bool selected) const;

    // The drop-down list is at least the list's dropped width.
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int GetFontHeight() override;
    int GetTextWidth(const std::string& text) override;
    int GetVScrollWidth() override;

    class Delegate;
    CPolyFontComboBox m_list;
    QPixmap m_typeImages;
};
