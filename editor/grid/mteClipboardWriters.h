// The writers of the two formats the editor copies: plain text (one cell) and comma-separated values.
// Each keeps the UTF-8 text of its last Write in fixed local memory until FreeBuffer or the next Write.
#pragma once

#include "base/ProcessInfo.h"
#include "base/WinTypes.h"
#include "mteClipboardWriterInterface.h"

namespace Weldment {

class mteClipboardWriterBase : public mteClipboardWriterInterface {
 public:
  mteClipboardWriterBase() = default;
  mteClipboardWriterBase(const mteClipboardWriterBase&) = delete;
  mteClipboardWriterBase& operator=(const mteClipboardWriterBase&) = delete;
  // Writers go with their grid window, after which the clipboard can no longer ask for the kept text:
  // it is freed here too (it once leaked when the grid went while it owned the clipboard).
  ~mteClipboardWriterBase() override { FreeBuffer(); }

  int Write(UINT formatId, const mteCellArrayClipboardData& block, HWND owner) override;
  int Render(UINT formatId) override;
  void FreeBuffer() override;
  // With the clipboard already open and emptied by the caller: keeps the block's text and announces the
  // format. 0 when the kept text could not be made. Lets one copy offer several formats at once.
  int Keep(UINT formatId, const mteCellArrayClipboardData& block) override;

  // The kept bytes (with their terminating zero), null when none.
  const char* GetKeptText() const { return static_cast<const char*>(m_kept); }

  // Tests make the next allocation of the kept text fail.
  static void FailNextAllocation() { s_failNextAllocation = true; }

 protected:
  virtual CString BuildText(const mteCellArrayClipboardData& block) const = 0;
  // The id the format is announced and rendered under.
  virtual UINT AnnouncedId(UINT formatId) const = 0;

 private:
  HLOCAL m_kept = nullptr;
  size_t m_keptLength = 0;  // bytes, terminating zero included
  static inline bool s_failNextAllocation = false;
};

class mteCFTextFmtClipboardWriter : public mteClipboardWriterBase {
 public:
  mteClipboardFormatsEnum GetFormat() const override { return mteClipboardFormatText; }

 protected:
  CString BuildText(const mteCellArrayClipboardData& block) const override;
  UINT AnnouncedId(UINT formatId) const override;
};

class mteCSVFmtClipboardWriter : public mteClipboardWriterBase {
 public:
  mteClipboardFormatsEnum GetFormat() const override { return mteClipboardFormatCSV; }

 protected:
  CString BuildText(const mteCellArrayClipboardData& block) const override;
  UINT AnnouncedId(UINT formatId) const override { return formatId; }
};

}  // namespace Weldment
