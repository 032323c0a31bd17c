// The costing archive read back from a document's stream. The first input byte picks the stream (0x20: a
// memory stream, as the host hands a document's streams, which the reader reads in place once it reads
// ahead; else a stream with the manners of 0x80, a size it cannot tell, and 0x40, short reads) and the
// order of reads; the rest is the stream. Contract: any damage is mvuReadError, and no allocation outgrows
// the stream.
#include <cstdint>

#include "FuzzSupport.h"
#include "../../common/tests/FakeArchiveStream.h"
#include "mvuPersistentID.h"
#include "mvuStreamReader.h"

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "com/Stream.h"
#include "ui/draw/GdiplusImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::AllocationWatch watch(size, 64, 16u << 20);
  if (size < 1) return 0;
  const uint8_t plan = data[0];
  const bool memory = (plan & 0x20) != 0;
  FakeArchiveStream stream(std::vector<uint8_t>(data + 1, data + size));
  stream.statFails = (plan & 0x80) != 0;
  stream.maxChunk = (plan & 0x40) ? 7 : 0;
  CComPtr<IStream> memoryStream;
  if (memory)
    fuzz::Require(CreateMemoryStream(data + 1, size - 1, &memoryStream.p) == S_OK, "a memory stream over the input");
  try {
    mvuStreamReader reader(memory ? memoryStream.p : static_cast<IStream*>(&stream));
    reader.ReadVersion();
    // A memory stream read in place moves only when the reader goes: its reads end at the step bound or
    // with the error at its end.
    for (int step = 0; step < 256 && (memory || stream.position < stream.bytes.size()); ++step) {
      switch ((plan + step) % 6) {
        case 0: { int v = 0; reader >> v; break; }
        case 1: { double v = 0; reader >> v; break; }
        case 2: { CString v; reader >> v; break; }
        case 3: { mvuPersistentID id; id.Read(reader); break; }
        case 4: { Gdiplus::Bitmap* picture = nullptr; reader.ReadPicture(picture); delete picture; break; }
        default: { bool v = false; reader >> v; break; }
      }
    }
  } catch (const mvuStreamReader::mvuReadError&) {
  }
  return 0;
}
