// The plain framed panel the editor's small material dialogs paint behind their controls.
#pragma once

#include "ui/draw/WinGdi.h"

class CWnd;

// Answers WM_PAINT for the window: fills its client area with the panel colour and frames it in black,
// through an off-screen bitmap when one can be made so the panel does not flicker.
void mtePaintFramedPanel(CWnd& window, COLORREF panelColor);
