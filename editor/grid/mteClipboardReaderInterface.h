// A reader of one clipboard format into a cell block.
#pragma once

#include "base/WinTypes.h"
#include "ui/WinUserTypes.h"
#include "mteCellArrayClipboardData.h"
#include "mteClipboardFormats.h"

namespace Weldment {

class mteClipboardReaderInterface {
 public:
  virtual ~mteClipboardReaderInterface() = default;
  // 0 when the format is not on the clipboard or it carries no data; 1 when the clipboard could not be
  // opened (the block is left as it was) or the data was read into the block.
  virtual int Read(UINT formatId, mteCellArrayClipboardData& block, HWND owner) = 0;
  virtual mteClipboardFormatsEnum GetFormat() const = 0;
};

}  // namespace Weldment
