// The readers of the two formats the editor pastes: plain text (one cell) and comma-separated values.
// Both read the clipboard's UTF-8 text with its real size (a block without a terminating zero is read to
// its end, never beyond), decode it with replacement characters for invalid bytes, and refuse text above
// the size limits before parsing.
#pragma once

#include "mteClipboardReaderInterface.h"

namespace Weldment {

class mteCFTextFmtClipboardReader : public mteClipboardReaderInterface {
 public:
  mteCFTextFmtClipboardReader() = default;
  mteCFTextFmtClipboardReader(const mteCFTextFmtClipboardReader&) = delete;
  mteCFTextFmtClipboardReader& operator=(const mteCFTextFmtClipboardReader&) = delete;
  // Always reads CF_TEXT, whatever id it is given.
  int Read(UINT formatId, mteCellArrayClipboardData& block, HWND owner) override;
  mteClipboardFormatsEnum GetFormat() const override { return mteClipboardFormatText; }
};

class mteCSVFmtClipboardReader : public mteClipboardReaderInterface {
 public:
  mteCSVFmtClipboardReader() = default;
  mteCSVFmtClipboardReader(const mteCSVFmtClipboardReader&) = delete;
  mteCSVFmtClipboardReader& operator=(const mteCSVFmtClipboardReader&) = delete;
  int Read(UINT formatId, mteCellArrayClipboardData& block, HWND owner) override;
  mteClipboardFormatsEnum GetFormat() const override { return mteClipboardFormatCSV; }
};

// Reads the clipboard text of `formatId` (UTF-8, bounded by the data's size) into `text`. The answers of
// the readers: 0 format missing or no data, 1 clipboard busy (text untouched) or read; `tooLarge` is set
// when the data was above kMaxClipboardTextBytes (the text is then empty).
int mteReadClipboardText(UINT formatId, HWND owner, CString& text, bool* opened, bool* tooLarge);

}  // namespace Weldment
