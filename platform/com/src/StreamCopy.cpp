// Chunked copy between two streams, shared by the stream classes' CopyTo.
#include "StreamCopy.h"

#include <algorithm>
#include <vector>

namespace com {

// Moves data through a 64 KB buffer, with an inner loop that repeats Write until each chunk is
// used up, and reports the totals even when it stops on an error.
HRESULT CopyStreamRange(IStream* from, IStream* to, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                        ULARGE_INTEGER* pcbWritten) {
  if (pcbRead) pcbRead->QuadPart = 0;
  if (pcbWritten) pcbWritten->QuadPart = 0;
  if (!to) return STG_E_INVALIDPOINTER;
  std::vector<uint8_t> buffer(64 * 1024);
  ULONGLONG remaining = cb.QuadPart;
  ULONGLONG totalRead = 0;
  ULONGLONG totalWritten = 0;
  HRESULT result = S_OK;
  while (remaining > 0) {
    const ULONG want = static_cast<ULONG>(std::min<ULONGLONG>(remaining, buffer.size()));
    ULONG got = 0;
    HRESULT hr = from->Read(buffer.data(), want, &got);
    if (FAILED(hr)) {
      result = hr;
      break;
    }
    // End of the source is a success, even with fewer than cb bytes copied.
    if (got == 0) break;
    totalRead += got;
    remaining -= got;
    ULONG done = 0;
    while (done < got) {
      ULONG wrote = 0;
      hr = to->Write(buffer.data() + done, got - done, &wrote);
      if (FAILED(hr)) break;
      if (wrote == 0) {
        hr = STG_E_MEDIUMFULL;
        break;
      }
      done += wrote;
    }
    // Added before the error check, so a partly written chunk is counted; the read total can then
    // exceed the written one.
    totalWritten += done;
    if (FAILED(hr)) {
      result = hr;
      break;
    }
  }
  if (pcbRead) pcbRead->QuadPart = totalRead;
  if (pcbWritten) pcbWritten->QuadPart = totalWritten;
  return result;
}

}  // namespace com
