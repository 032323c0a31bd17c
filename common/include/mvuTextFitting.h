// Text width and end-ellipsis fitting for labels and buttons.
#pragma once

#include "mvuTextMeasureInterface.h"
#include "base/CString.h"
#include "base/Geometry.h"

// Width in pixels of the text; 0 without a window or a device context.
int mvuGetTextWidth(const mvuTextMeasureInterface* window, const CString& text);

// The text, or its longest prefix (at least one character) followed by "..." that fits with `margin` into
// the width of `rect` (the window's rectangle when null). Without a device context the text is unchanged.
CString mvuFitTextWithEllipsis(const mvuTextMeasureInterface* window, const CString& text, int margin,
                               const CRect* rect);
