// The GDI+ stand-in, namespace Gdiplus: start-up, images and codecs, brushes, pens, fonts and Graphics.
#pragma once

#include "ui/draw/GdiplusBrush.h"
#include "ui/draw/GdiplusFont.h"
#include "ui/draw/GdiplusGraphics.h"
#include "ui/draw/GdiplusImage.h"
#include "ui/draw/GdiplusPen.h"
#include "ui/draw/GdiplusTypes.h"
