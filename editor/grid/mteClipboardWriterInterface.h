// A writer of a cell block in one clipboard format, with delayed rendering: Write keeps the text and
// announces the format; Render hands the kept text to the clipboard when a program asks for it.
#pragma once

#include "base/WinTypes.h"
#include "ui/WinUserTypes.h"
#include "mteCellArrayClipboardData.h"
#include "mteClipboardFormats.h"

namespace Weldment {

class mteClipboardWriterInterface {
 public:
  virtual ~mteClipboardWriterInterface() = default;
  // 1 when the format was announced; 0 for format id 0, a clipboard that could not be opened or a kept
  // text that could not be made (nothing is announced then).
  virtual int Write(UINT formatId, const mteCellArrayClipboardData& block, HWND owner) = 0;
  // Runs while the asking program holds the clipboard open; 0 without a kept text or id.
  virtual int Render(UINT formatId) = 0;
  virtual mteClipboardFormatsEnum GetFormat() const = 0;
  virtual void FreeBuffer() = 0;
  // Keeps and announces with the clipboard already open and emptied (one copy offering several formats).
  virtual int Keep(UINT formatId, const mteCellArrayClipboardData& block) = 0;
};

}  // namespace Weldment
