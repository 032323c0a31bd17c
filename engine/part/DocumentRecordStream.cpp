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

// Room above this size is given back after the save rather than kept for the next one.
constexpr size_t kKeptRoomLimit = 32u * 1024 * 1024;

// The memory records are written into, kept from one save to the next on this thread: a part's record of
// several hundred kilobytes grown from empty took fresh pages (a fault each), copied itself at each
// regrowth and trimmed the heap when freed, on every save.
std::vector<uint8_t>& KeptRecordRoom() {
  static thread_local std::vector<uint8_t> room;
  return room;
}

// A memory stream over the kept room for one record; a record written while another is (a nested save)
// finds the room taken and starts from empty. The room goes back when the record is done, whatever
// happened.
class RecordRoom {
 public:
  RecordRoom() : m_stream(MemoryStream::CreateInRoom(std::move(KeptRecordRoom()))) {}
  ~RecordRoom() {
    std::vector<uint8_t> room;
    if (m_stream && m_stream->TakeBytes(room) && room.capacity() <= kKeptRoomLimit &&
        room.capacity() > KeptRecordRoom().capacity())
      KeptRecordRoom() = std::move(room);
  }
  RecordRoom(const RecordRoom&) = delete;
  RecordRoom& operator=(const RecordRoom&) = delete;

  IStream* Get() const { return m_stream; }

 private:
  CComPtr<MemoryStream> m_stream;
};

}  // namespace

bool StoreDocumentRecord(Morvhost::IModelDocument* document, const char16_t* streamName, int version,
                         mvuSerializableInterface& record) {
  RecordRoom room;
  IStream* memory = room.Get();
  if (!memory) return false;
  try {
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
