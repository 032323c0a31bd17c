#pragma once

#include "host/MorvhostInterfaces.h"
#include "mvuSerializableInterface.h"

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "com/Stream.h"

namespace Weldment {

// The memory a document's record is serialised into, kept by the document's wrapper from one save to the
// next: a record saved again is written into the room the last one grew. A fresh stream grows by doubling,
// and a 345 KB record went through 128, 256 and 512 KB blocks, each mapped, faulted in and copied into: half
// of a one-body save. It holds one record's room at most (what the last record grew, under twice its size)
// and goes with the wrapper or when the wrapper is bound to another document.
class DocumentRecordMemory {
 public:
  void Clear() { m_memory.Release(); }
  bool IsKept() const { return m_memory != nullptr; }

 private:
  friend bool StoreDocumentRecord(Morvhost::IModelDocument*, const char16_t*, int, mvuSerializableInterface&,
                                  DocumentRecordMemory*);
  CComPtr<IStream> m_memory;
};

// Writes `version` and the record into the document's storage stream `streamName`. The record is
// serialised into memory first, so a record that cannot be written leaves the stream as it was.
// Returns true only when the document took every byte. With `kept`, the record is written into the memory
// the last save kept there, and leaves its own there for the next.
bool StoreDocumentRecord(Morvhost::IModelDocument* document, const char16_t* streamName, int version,
                         mvuSerializableInterface& record, DocumentRecordMemory* kept = nullptr);

// The problems a document shows when its record cannot be read, each led by the document's name.
CString LaterVersionProblem(const CString& document, int version);
// What the reader noted before its read error, or that the data is damaged.
CString DamagedRecordProblem(const CString& document);
CString UnreadableTemplateProblem(const CString& document);

}  // namespace Weldment
