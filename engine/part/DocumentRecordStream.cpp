// Reading and writing a document's costing record in the host document's storage, and the problems a bad record
// reports.
#include "DocumentRecordStream.h"

#include <cstdint>
#include <vector>

#include "EmbeddedTemplate.h"
#include "TemplateErrorException.h"
#include "com/SmartPtr.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/MemoryStream.h"
#include "com/Stream.h"

namespace Weldment {

namespace {

// The writer asks for a window of 64 KB past its position.
constexpr size_t kWindowRoom = 0x10000;

// The kept memory, emptied for a new record; null when there is none to reuse.
CComPtr<IStream> TakeKept(CComPtr<IStream>& slot) {
  CComPtr<IStream> memory;
  memory.Attach(slot.Detach());
  ULARGE_INTEGER empty{};
  LARGE_INTEGER start{};
  if (memory && (FAILED(memory->SetSize(empty)) || FAILED(memory->Seek(start, STREAM_SEEK_SET, nullptr))))
    memory.Release();
  return memory;
}

// Memory grown by doubling for this record holds less than twice its room; more is the room of a larger
// record saved before, which a document that shrank should not go on holding.
void Keep(CComPtr<IStream>& slot, IStream* memory, size_t recordBytes) {
  // A save made while this one was written (another stream of the document) may have kept its own.
  if (slot) return;
  auto* made = dynamic_cast<MemoryStream*>(memory);
  if (made && made->Capacity() <= 2 * (recordBytes + kWindowRoom)) slot = memory;
}

}  // namespace

bool StoreDocumentRecord(Morvhost::IModelDocument* document, const char16_t* streamName, int version,
                         mvuSerializableInterface& record, DocumentRecordMemory* kept) {
  // Taken out while the record is written, so that a save within this one makes its own.
  CComPtr<IStream> memory = kept ? TakeKept(kept->m_memory) : CComPtr<IStream>();
  try {
    if (!memory && (FAILED(CreateMemoryStream(&memory)) || !memory)) return false;
    mvuStreamWriter writer(memory);
    writer << version;
    record.Write(writer);
    writer.Flush();
  } catch (const TemplateErrorException&) {
    return false;  // nothing reached the document
  } catch (const mvuStreamReader::mvuReadError&) {
    return false;
  }
  // The record goes to the document from where it was written, without a copy of its own on the way.
  const uint8_t* bytes = nullptr;
  ULONG size = 0;
  LARGE_INTEGER start{};
  if (FAILED(memory->Seek(start, STREAM_SEEK_SET, nullptr)) || FAILED(BeginMemoryStreamRead(memory, &bytes, &size)))
    return false;
  CComBSTR name(streamName);
  CComPtr<IUnknown> object;
  document->OpenStorageStream(name, VARIANT_TRUE, &object);
  CComQIPtr<IStream> stream(object);
  ULONG written = 0;
  const bool stored = stream && SUCCEEDED(stream->Write(bytes, size, &written)) && written == size;
  EndMemoryStreamRead(memory, 0);
  stream.Release();
  object.Release();
  document->ReleaseStorageStream(name);
  if (kept) Keep(kept->m_memory, memory, size);
  return stored;
}

CString LaterVersionProblem(const CString& document, int version) {
  CString problem;
  problem.Format(u"%s: the costing data was written by a later version (format %d)", document.GetString(), version);
  return problem;
}

CString DamagedRecordProblem(const CString& document) {
  CString problem = CostingReadProblem::Take();
  if (problem.IsEmpty()) problem = document + u": the costing data is damaged";
  return problem;
}

CString UnreadableTemplateProblem(const CString& document) {
  return document + u": a template of the costing data cannot be read";
}

}  // namespace Weldment
