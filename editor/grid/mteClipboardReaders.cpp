// Reading the clipboard's text formats into cell blocks. Text from another program is read with its real
// size and decoded as UTF-8 with replacement characters; it was once scanned to a terminating zero that
// another program need not have written.
#include "mteClipboardReaders.h"

#include <cstring>
#include <string_view>

#include "mteCsvText.h"
#include "ui/ctl/Clipboard.h"

namespace Weldment {

int mteReadClipboardText(UINT formatId, HWND owner, CString& text, bool* opened, bool* tooLarge) {
  if (opened) *opened = false;
  if (tooLarge) *tooLarge = false;
  if (!::IsClipboardFormatAvailable(formatId)) return 0;
  if (!::OpenClipboard(owner)) return 1;
  if (opened) *opened = true;
  HANDLE data = ::GetClipboardData(formatId);
  if (data) {
    const SIZE_T size = ::GlobalSize(data);
    const char* bytes = static_cast<const char*>(::GlobalLock(data));
    if (bytes) {
      if (size > kMaxClipboardTextBytes) {
        text.Empty();
        if (tooLarge) *tooLarge = true;
      } else {
        const void* zero = std::memchr(bytes, 0, size);
        const size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - bytes) : size;
        text = CString::FromUtf8(std::string_view(bytes, length));
      }
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return data ? 1 : 0;
}

int mteCFTextFmtClipboardReader::Read(UINT, mteCellArrayClipboardData& block, HWND owner) {
  CString text;
  bool opened = false, tooLarge = false;
  const int result = mteReadClipboardText(CF_TEXT, owner, text, &opened, &tooLarge);
  if (opened && result == 1) {
    if (tooLarge) {
      block.Clear();
    } else {
      mteTextToBlock(text, block);
    }
  }
  return result;
}

int mteCSVFmtClipboardReader::Read(UINT formatId, mteCellArrayClipboardData& block, HWND owner) {
  CString text;
  bool opened = false, tooLarge = false;
  const int result = mteReadClipboardText(formatId, owner, text, &opened, &tooLarge);
  if (opened && result == 1) {
    if (tooLarge) {
      block.Clear();
    } else {
      mteCsvToBlock(text, block);  // a block over the cell limit comes back empty
    }
  }
  return result;
}

}  // namespace Weldment
