// The five property panes of the main frame.
#pragma once

#include "app/ui/properties/PropertyFontDialog.h"
#include "app/ui/properties/PropertyLineFillDialog.h"
#include "app/ui/properties/PropertyLinkDialog.h"
#include "app/ui/properties/PropertyPosDialog.h"
#include "app/ui/properties/PropertySizeDialog.h"
