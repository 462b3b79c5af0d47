// The capability bits of the cutting device, read by every layer above this one.
#pragma once

// The output subsystem derives the word from the cutter model, the crop-mark
// layout and the orientation of the device mode; the view keeps a copy as its
// device flags, and the drawing, geometry and document code read single bits.
enum : unsigned int {
    DEVCAP_ROTATED = 0x1,             // landscape device mode: media turned
    DEVCAP_ORIGIN_LOWER = 0x2,        // the cut starts at the lower side of the material
    DEVCAP_CROP_MARKS = 0x10,         // print-and-cut possible
    DEVCAP_SHARED_AREA = 0x20,        // the driver reports the shared print and cut area
    DEVCAP_FOUR_MARKS = 0x40,         // four crop marks instead of three
    DEVCAP_AREA_CHECK = 0x100,        // the "AREACHECK" signature is written back
    DEVCAP_MACHINE_SETTINGS = 0x1000, // cutting conditions can be read from the machine
    DEVCAP_PERFORATION = 0x2000,      // the machine cuts perforated lines
    DEVCAP_RED_PERFORATION = 0x4000,  // perforated lines go to the driver as red strokes
};
