// The editor's paste readers: clipboard text another program put there (UTF-8, its real size, no
// terminating zero needed) read as comma-separated values or as one cell. The first input byte picks the
// format (bit 0: CSV); 0xFF puts the rest as a block just above the size the readers take. Contracts: no
// block above the cell limit, no cell text longer than the input, a block above the size limit gives an
// empty block, and no allocation outgrows the text.
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
// The editor's headers take the window types from its precompiled header.
#include "ui/WinUser.h"
#include "mteCellArrayClipboardData.h"
#include "mteClipboardFormats.h"
#include "mteClipboardReaders.h"

#include "ui/ctl/Clipboard.h"

namespace {

void PutOnClipboard(UINT format, const uint8_t* data, size_t size, size_t blockSize) {
  fuzz::Require(::OpenClipboard(nullptr), "the clipboard opens");
  ::EmptyClipboard();
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, blockSize);
  if (size) std::memcpy(::GlobalLock(memory), data, size);
  ::GlobalUnlock(memory);
  ::SetClipboardData(format, memory);
  ::CloseClipboard();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t plan = data[0];
  const bool oversized = plan == 0xFF;
  const size_t blockSize = oversized ? Weldment::kMaxClipboardTextBytes + 1 : size - 1;
  // Units of text per byte, cells and rows of them, doubling buffers.
  const fuzz::AllocationWatch watch(oversized ? blockSize : size, 256, 16u << 20);
  static const UINT csvFormat = ::RegisterClipboardFormatW(u"CSV");
  const bool csv = (plan & 1) != 0;
  const UINT format = csv ? csvFormat : CF_TEXT;
  PutOnClipboard(format, data + 1, size - 1, blockSize);

  Weldment::mteCellArrayClipboardData block;
  block.AddCell(0, u"before");
  int answer = 0;
  if (csv) {
    Weldment::mteCSVFmtClipboardReader reader;
    answer = reader.Read(format, block, nullptr);
  } else {
    Weldment::mteCFTextFmtClipboardReader reader;
    answer = reader.Read(format, block, nullptr);
  }
  fuzz::Require(answer == 1, "text on the clipboard is read");
  if (oversized) fuzz::Require(block.IsEmpty(), "text above the size limit gives an empty block");
  size_t cells = 0;
  for (int row = 0; row < block.GetRowCount(); ++row) {
    for (const Weldment::ClipboardCell& cell : block.GetRow(row)) {
      fuzz::Require(static_cast<size_t>(cell.text.GetLength()) <= size, "no cell is longer than the text");
      ++cells;
    }
  }
  fuzz::Require(cells <= Weldment::kMaxClipboardCells, "no block above the cell limit");
  ::OpenClipboard(nullptr);
  ::EmptyClipboard();
  ::CloseClipboard();
  return 0;
}
