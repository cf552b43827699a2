// Screens, objects and windows: the object record format (also the screen file format), field
// formats, object search and drawing, the window stack, bitmaps, screen files, palettes, the
// redraw of uncovered regions and the window operations. Each part has its own header; this one
// gathers them.
#pragma once

#include "screens/bitmaps.h"
#include "screens/formats.h"
#include "screens/objects.h"
#include "screens/palettes.h"
#include "screens/records.h"
#include "screens/redraw.h"
#include "screens/screenfiles.h"
#include "screens/windowops.h"
#include "screens/windows.h"
