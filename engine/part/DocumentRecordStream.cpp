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

#include "com/Stream.h"

namespace Weldment {

bool StoreDocumentRecord(Morvhost::IModelDocument* document, const char16_t* streamName, int version,
                         mvuSerializableInterface& record) {
  CComPtr<IStream> memory;
  try {
    if (FAILED(CreateMemoryStream(&memory)) || !memory) return false;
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
