// Writing cell blocks to the clipboard with delayed rendering. The text is kept as UTF-8, the clipboard's
// text encoding here, so names in any script survive.
#include "mteClipboardWriters.h"

#include <cstring>
#include <string>

#include "mteCsvText.h"
#include "ui/ctl/Clipboard.h"

namespace Weldment {

int mteClipboardWriterBase::Write(UINT formatId, const mteCellArrayClipboardData& block, HWND owner) {
  if (formatId == 0 || !::OpenClipboard(owner)) return 0;
  ::EmptyClipboard();
  const int result = Keep(formatId, block);
  ::CloseClipboard();
  return result;
}

// A kept text that could not be allocated once still answered 1: the copy looked done and nothing was on
// the clipboard. It now answers 0.
int mteClipboardWriterBase::Keep(UINT formatId, const mteCellArrayClipboardData& block) {
  if (formatId == 0) return 0;
  const std::string bytes = BuildText(block).ToUtf8();
  FreeBuffer();
  HLOCAL kept = nullptr;
  if (s_failNextAllocation) {
    s_failNextAllocation = false;
  } else {
    kept = ::LocalAlloc(LMEM_FIXED, bytes.size() + 1);
  }
  if (!kept) return 0;
  std::memcpy(kept, bytes.c_str(), bytes.size() + 1);
  m_kept = kept;
  m_keptLength = bytes.size() + 1;
  ::SetClipboardData(AnnouncedId(formatId), nullptr);
  return 1;
}

int mteClipboardWriterBase::Render(UINT formatId) {
  if (!m_kept || formatId == 0) return 0;
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, m_keptLength + 1);
  if (!memory) return 0;
  char* target = static_cast<char*>(::GlobalLock(memory));
  if (!target) {
    ::GlobalFree(memory);
    return 0;
  }
  std::memcpy(target, m_kept, m_keptLength);
  target[m_keptLength] = '\0';
  ::GlobalUnlock(memory);
  ::SetClipboardData(AnnouncedId(formatId), memory);
  return 1;
}

void mteClipboardWriterBase::FreeBuffer() {
  if (m_kept) ::LocalFree(m_kept);
  m_kept = nullptr;
  m_keptLength = 0;
}

CString mteCFTextFmtClipboardWriter::BuildText(const mteCellArrayClipboardData& block) const {
  return mteBlockToText(block);
}

UINT mteCFTextFmtClipboardWriter::AnnouncedId(UINT) const { return CF_TEXT; }

CString mteCSVFmtClipboardWriter::BuildText(const mteCellArrayClipboardData& block) const {
  return mteBlockToCsv(block);
}

}  // namespace Weldment
