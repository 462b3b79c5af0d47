// A printed PDF as paper: its first page's size and the dark marks of a rendering, read with poppler's tools.
#pragma once

#include <string>
#include <vector>

// One connected dark patch of the rendered page, in millimetres from the
// page's top-left corner (the outer edges of its pixels).
struct tagPaperMark {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    int pixels = 0;

    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
    // How much of its box the patch fills: a disc about 0.785, a thin line little.
    double Fill(int dpi) const;
};

// What a queue wrote, looked at as a person looks at the sheet: pdfinfo
// gives the page size, pdftoppm renders the first page in grey and every
// patch darker than mid-grey becomes a mark. Bytes around the PDF (a
// printer's job language before and after it) are left out.
class PdfPaper {
public:
    // Writes its files into `folder`. False (with Error()) when the bytes
    // hold no PDF or a tool is missing or fails.
    bool Read(const std::string& bytes, const std::string& folder, int dpi = 300);

    const std::string& Error() const { return m_error; }
    int Dpi() const { return m_dpi; }
    // The page in points as pdfinfo states it, and its rotation in degrees.
    double WidthPoints() const { return m_widthPoints; }
    double HeightPoints() const { return m_heightPoints; }
    int Rotation() const { return m_rotation; }
    // The page in millimetres as rendered (turned by its rotation).
    double WidthMm() const { return m_widthMm; }
    double HeightMm() const { return m_heightMm; }
    const std::vector<tagPaperMark>& Marks() const { return m_marks; }

private:
    bool Fail(const std::string& error);

    std::string m_error;
    int m_dpi = 300;
    double m_widthPoints = 0;
    double m_heightPoints = 0;
    int m_rotation = 0;
    double m_widthMm = 0;
    double m_heightMm = 0;
    std::vector<tagPaperMark> m_marks;
};
