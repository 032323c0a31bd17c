// Fixed text measuring (each unit 7 pixels wide, a line 14 high) while the scope lasts. The measuring mode is
// process-wide: afterwards the process gets back the one it had.
#pragma once

#include "ui/draw/TextMeasure.h"

class FixedTextScope {
 public:
  FixedTextScope()
      : m_wasFixed(mrv::ui::TextMeasure::IsFixedAdvance()),
        m_advance(mrv::ui::TextMeasure::FixedAdvance()),
        m_lineHeight(mrv::ui::TextMeasure::FixedLineHeight()) {
    mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
  }
  ~FixedTextScope() {
    if (m_wasFixed)
      mrv::ui::TextMeasure::SetFixedAdvance(m_advance, m_lineHeight);
    else
      mrv::ui::TextMeasure::SetRealFonts();
  }
  FixedTextScope(const FixedTextScope&) = delete;
  FixedTextScope& operator=(const FixedTextScope&) = delete;

 private:
  bool m_wasFixed;
  int m_advance;
  int m_lineHeight;
};
