/*
 * Keeps one replaceable function pointer through which new picture images are made, giving null
 * without one.
 */
#include "drawing/PictureImage.h"

namespace {
PictureImageMaker g_maker = nullptr;
}  // namespace

PictureImageMaker SetPictureImageMaker(PictureImageMaker maker)
{
    PictureImageMaker old = g_maker;
    g_maker = maker;
    return old;
}

std::unique_ptr<CPictureImage> NewPictureImage() { return g_maker != nullptr ? g_maker() : nullptr; }
