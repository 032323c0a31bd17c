// A recording of what was drawn into a device context, so that tests of controls can check their paint
// (operations, rectangles, texts, colours, fonts, clip) without looking at pixels. Recording is an option
// of any DC; the DC still draws.
#pragma once

#include <string>
#include <vector>

#include "base/Platform.h"
#include "ui/draw/WinGdi.h"

namespace mrv::ui {

// One drawing call. Rectangles and points are in device pixels (after the viewport origin).
struct PLATFORM_API DrawCall {
  std::string op;         // "FillRect", "Rectangle", "DrawText", "LineTo", "BitBlt", "FillRectangle", ...
  RECT rect{};            // the target rectangle (for a line: from the start point to the end point)
  std::u16string text;    // the text drawn, after prefix processing
  COLORREF color = 0;     // brush, pen or text colour as the call used it
  COLORREF bkColor = 0;   // background colour (for text in OPAQUE mode, or a fill's second colour)
  int bkMode = OPAQUE;
  int rop = R2_COPYPEN;   // R2 mode, or the blit raster operation
  UINT flags = 0;         // DrawText format, pen style, ...
  std::u16string fontFace;  // the face the selected font asked for
  LONG fontHeight = 0;
  LONG fontWeight = 0;
  bool clipped = false;   // a clip region was selected
  RECT clipBox{};         // its bounding box when clipped
};

class PLATFORM_API DrawRecording {
 public:
  // Starts (or restarts, clearing) the recording of a DC.
  static void Start(HDC hdc);
  static void Stop(HDC hdc);
  static bool IsRecording(HDC hdc);
  // The calls recorded so far; empty for a DC that does not record.
  static std::vector<DrawCall> Calls(HDC hdc);
  static void Clear(HDC hdc);
  // The operations only, one per line ("FillRect\nDrawText\n"), for compact expectations.
  static std::string Ops(HDC hdc);
};

}  // namespace mrv::ui
