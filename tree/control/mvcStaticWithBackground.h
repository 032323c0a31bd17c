// The banner of the machining and sheet-metal tree dialogs: a centred bold title on the host's background,
// painted only once the dialog gave it its background object.
#pragma once

#include <memory>

#include "base/CString.h"
#include "ui/ctl/CStatic.h"
#include "ui/draw/CFont.h"
#include "ui/mfc/MessageMap.h"

class mvcStaticWithBackground : public CStatic {
 public:
  mvcStaticWithBackground() = default;

  void SetText(const CString& text);
  // The object is only tested for presence; the dialog that builds it keeps its meaning.
  void SetBackground(std::shared_ptr<void> background) { m_background = std::move(background); }
  const CString& GetText() const { return m_text; }

  void Draw(CDC& dc);

 protected:
  void OnPaint();
  LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);

 private:
  CFont m_font;
  CString m_text;
  std::shared_ptr<void> m_background;

  DECLARE_MESSAGE_MAP()
};
