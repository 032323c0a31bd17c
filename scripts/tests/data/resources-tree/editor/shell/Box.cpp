// The ways the checker's test tree names texts: a number, a named constant, a helper, a choice, the
// library's own module, a menu and accelerators.
#include "Box.h"

constexpr UINT kCaptionText = 4102;

void Box::Show(bool wide) {
  SetWindowText(mvuLoadString(m_languageModule, 4101));
  m_label.SetWindowText(Text(kCaptionText));
  m_note.SetWindowText(Text(wide ? 4103 : 4104));
  m_extension = mvuLoadString(m_hLibraryResources, 170);
  menu.LoadMenu(4105);
  m_keys = ::LoadAcceleratorsW(m_languageModule, MAKEINTRESOURCEW(4106));
  SetDlgItemText(4107, u"not a text id");
}
