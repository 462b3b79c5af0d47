// CDrawPicture: a raster picture on a page, shown faded on screen, printed in print-and-cut, never cut.
#pragma once

#include <memory>
#include <string>

#include "drawing/DrawObject.h"
#include "drawing/PictureImage.h"
#include "platform/DeviceContext.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CArchive;
class CDrawWindow;

// A picture placed on a page. The document stores only the path of its
// file (relative to the document's folder where it can), so the picture is
// read from its file whenever the object is loaded or given a new path.
//
// The local unit is one image pixel: once an image is set the local bounds
// are (0, 0, width, height) and the scales are micrometres per pixel. The
// screen shows the display image, a copy blended towards the sheet colour,
// so that the cut lines stand out; the printer gets the image itself.
class CDrawPicture : public CDrawObject {
    DECLARE_SERIAL(CDrawPicture)
public:
    CDrawPicture();
    // For a picture being inserted: the document rectangle becomes the local
    // bounds at scale 1 until SetImage; the path (UTF-8) may be null.
    CDrawPicture(const CRect& rect, const char* path);
    ~CDrawPicture() override;

    // Copies the source in as the image, keeping the object's present
    // document rectangle, and builds the display image. FALSE (both images
    // gone) when anything fails.
    BOOL SetImage(const CPictureImage& source, COLORREF tint, int density);
    // The same with an image the object takes as it is, without a copy (a
    // picture just read, which nobody else holds). The progress, when given,
    // follows the rows of the display image and can stop it; the object is
    // then left without images and the result is FALSE.
    BOOL TakeImage(std::unique_ptr<CPictureImage> image, COLORREF tint, int density,
                   const DibRowProgress& progress = {});
    // Builds the display image for the colour and density unless it exists
    // for them already. A failed blend keeps the failed display image (it is
    // then not retried until colour or density change) and gives FALSE.
    BOOL BuildDisplayImage(COLORREF tint, int density, const DibRowProgress& progress = {});
    std::string GetPath() const { return m_strPath; }
    // Reads another file. A picture of another pixel size keeps its top-left
    // corner and its height and takes the new aspect.
    void SetPath(const std::string& path);

    CPictureImage* GetImage() const { return m_pImage.get(); }
    CPictureImage* GetDisplayImage() const { return m_pDisplayImage.get(); }

    void Serialize(CArchive& ar) override;
    BOOL IsPicture() const override { return TRUE; }
    CDrawObject* Clone() const override;
    BOOL CopyFrom(const CDrawObject* source) override;
    BOOL IsEmpty() const override { return FALSE; }
    BOOL IsCommandEnabled(UINT id) const override;
    BOOL DragHandle(int handle, int x, int y, int flags) override;
    BOOL Update(int flags) override;
    void ReleaseResources() override { m_pDisplayImage.reset(); }
    void SetSelectionMode(int mode, int editMode) override;
    void ShowContextMenu(CDrawWindow* window, int x, int y) override;
    int GetHandleCount() const override;

    // Full path of the picture file, UTF-8; empty for a picture without one.
    std::string m_strPath;
    // The picture as read, 8 or 24 bits per pixel; null when unreadable.
    std::unique_ptr<CPictureImage> m_pImage;
    // 24-bit copy blended towards the tint colour; null until built.
    std::unique_ptr<CPictureImage> m_pDisplayImage;
    COLORREF m_crTint = 0;
    // Share of the picture in each display pixel, percent (clamped when used).
    int m_nDensity = 0;

private:
    // Reads the path's file into a new image; null when it cannot be read.
    std::unique_ptr<CPictureImage> ReadImage(const std::string& path) const;
};

// The stored form of a picture path and back. A path below or beside the
// document's folder is stored relative to it with backslashes (".\img\p.jpg",
// "..\img\p.jpg"), any other as it is; stored texts are byte strings of the
// ANSI code page, paths are UTF-8.
std::string PictureStoredPath(const std::string& path, const std::string& documentPath);
// Resolves a stored text against the document's path: relative ones from
// its folder, absolute ones as they are; a drive-letter path of another
// system stays as stored, a file that is then missing shows as missing.
std::string PictureFilePath(const std::string& stored, const std::string& documentPath);
