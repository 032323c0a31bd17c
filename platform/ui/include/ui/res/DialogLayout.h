// A dialog layout as a resource script gives it: the header in dialog units, styles, caption, the font
// (only when the style carries DS_SETFONT) and the items in template order, which is also the order in
// which the children are created (z-order = tab order) and the order the rescaling walk relies on.
#pragma once

#include <vector>

#include "base/CString.h"
#include "base/Platform.h"
#include "base/WinTypes.h"

namespace mrv::res {

// The class ordinals of the predefined controls.
enum : WORD {
  kClassButton = 0x80,
  kClassEdit = 0x81,
  kClassStatic = 0x82,
  kClassListBox = 0x83,
  kClassScrollBar = 0x84,
  kClassComboBox = 0x85,
};

struct PLATFORM_API DialogFont {
  WORD pointSize = 0;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 0;
  CString face;
};

struct PLATFORM_API DialogItem {
  WORD classOrdinal = 0;  // 0: the class is named by className
  CString className;      // for an ordinal class, its Win32 name ("Button", "Edit", ...)
  bool titleIsOrdinal = false;
  WORD titleOrdinal = 0;
  CString title;
  DWORD id = 0;  // 16 bits in a plain layout (-1 reads 0xFFFF), 32 in an extended one
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::vector<BYTE> creationData;
};

struct PLATFORM_API DialogLayout {
  bool extended = false;  // DIALOGEX rather than DIALOG
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  bool hasMenu = false;
  WORD menuId = 0;
  CString caption;
  DialogFont font;  // meaningful when HasFont()
  std::vector<DialogItem> items;

  bool HasFont() const { return (style & 0x40u) != 0; }  // DS_SETFONT
};

}  // namespace mrv::res
