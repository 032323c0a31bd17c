// The one text-measuring service behind GDI and GDI+: real glyph metrics of the bundled sans face
// (DejaVu Sans, whatever face a font asks for), or a fixed advance per UTF-16 unit for unit tests whose
// expected layouts must not depend on a font file. The mode is process-wide.
#pragma once

#include "base/Platform.h"

namespace mrv::ui {

class PLATFORM_API TextMeasure {
 public:
  // Every UTF-16 unit advances `advance` pixels and a line is `lineHeight` high, whatever the font;
  // text is drawn as one block per visible unit. The usual test setting is 7 x 14.
  static void SetFixedAdvance(int advance = 7, int lineHeight = 14);
  // Back to the real face (the default).
  static void SetRealFonts();
  static bool IsFixedAdvance();
  static int FixedAdvance();
  static int FixedLineHeight();
};

}  // namespace mrv::ui
