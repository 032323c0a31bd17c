// The two shortcuts through which most windows reach the library's DPI helper.
#pragma once

// Scales a design value (pixels at 96 DPI) to the DPI in use.
int mvcScaleX(int value);
int mvcScaleY(int value);
// The size of a button that shows an image of the button kind.
int mvcGetButtonSize();
