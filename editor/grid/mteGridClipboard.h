// The clipboard object of one grid: registers the editor's formats, keeps a reader and a writer per
// format (from the factories) and routes the grid's copy, paste and render requests to them.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "base/WinTypes.h"
#include "mteCellArrayClipboardData.h"
#include "mteClipboardFormats.h"
#include "mteClipboardReaderInterface.h"
#include "mteClipboardWriterInterface.h"

class CWnd;

namespace Weldment {

class mteGridClipboard {
 public:
  // `libraryModule`: the module whose string table holds the format names (strings 163 and 164).
  explicit mteGridClipboard(HINSTANCE libraryModule);
  ~mteGridClipboard();
  mteGridClipboard(const mteGridClipboard&) = delete;
  mteGridClipboard& operator=(const mteGridClipboard&) = delete;

  // Remembers the grid window, registers the formats and takes a reader and a writer of each format the
  // factories know.
  void Attach(CWnd* grid);
  // The clipboard id of a format value, 0 when unknown.
  UINT GetFormatId(mteClipboardFormatsEnum format) const;
  int Read(mteClipboardFormatsEnum format, mteCellArrayClipboardData& block);
  int Write(mteClipboardFormatsEnum format, const mteCellArrayClipboardData& block);
  // Offers every block in its format with one emptying of the clipboard, so that all of them stay
  // available (Write of one format after another would leave only the last). Answers how many formats
  // were announced.
  int WriteFormats(const std::vector<std::pair<mteClipboardFormatsEnum, mteCellArrayClipboardData>>& blocks);
  // WM_RENDERFORMAT: the writer of that clipboard id renders; nothing for an unknown id.
  int Render(UINT formatId);
  void FreeBuffers();

 private:
  HWND OwnerWindow() const;

  HINSTANCE m_libraryModule;
  CWnd* m_grid = nullptr;
  std::map<UINT, mteClipboardFormatsEnum> m_formatById;
  std::map<mteClipboardFormatsEnum, UINT> m_idByFormat;
  std::map<mteClipboardFormatsEnum, mteClipboardReaderInterface*> m_readers;
  std::map<mteClipboardFormatsEnum, mteClipboardWriterInterface*> m_writers;
};

}  // namespace Weldment
