// Writes the primitives of the costing archive format to a host document's stream: untagged
// little-endian values, strings as a 32-bit count of UTF-16 units followed by the units, pictures as a
// 32-bit byte count followed by a JPEG file. A writer without a stream writes nothing.
//
// The first values go to the stream one by one, as they are written. A longer run is collected in a
// block of the writer's own and sent a block at a time; the block is sent when it is full, by Flush, by
// the calls that answer whether the stream took their bytes (which send what is collected, then their
// own bytes), and when the last copy of the writer goes.
#pragma once

#include <memory>

#include "base/CString.h"
#include "base/WinTypes.h"

struct IStream;
namespace Gdiplus {
class Bitmap;
}

class mvuStreamWriter {
 public:
  explicit mvuStreamWriter(IStream* stream);
  mvuStreamWriter(const mvuStreamWriter& other);  // shares the stream
  mvuStreamWriter& operator=(const mvuStreamWriter& other);
  ~mvuStreamWriter();

  bool IsValid() const { return m_stream != nullptr; }

  // Fixed-size values: 4, 8 and 1 bytes. The writer is returned whatever the stream did.
  mvuStreamWriter& operator<<(int value);
  mvuStreamWriter& operator<<(double value);
  mvuStreamWriter& operator<<(bool value);
  mvuStreamWriter& operator<<(const CString& text);
  // A text literal would otherwise convert to bool and be written as one byte.
  mvuStreamWriter& operator<<(const char16_t* text) = delete;
  mvuStreamWriter& operator<<(const char* text) = delete;

  // False without a stream or when the stream refuses the bytes.
  bool WriteInt(int value);
  bool WriteString(const CString& text);
  // The raw bytes without a count; the caller writes the count first with WriteInt.
  bool WriteBytes(int count, const void* data);
  // A null picture, or one the codec cannot encode, is written as the count 0 (no picture).
  mvuStreamWriter& WritePicture(Gdiplus::Bitmap* picture);

  // Sends the values collected so far; false without a stream or when the stream refuses them.
  bool Flush();

 private:
  struct WriteBehind;

  bool WriteRaw(const void* data, size_t size);
  // Whether values are collected in the block: from the run's first value past the direct ones on.
  bool Collecting();
  // A value whose failure the caller does not learn, into the block.
  void Put(const void* data, size_t size);
  // Flushes when this is the last copy, then lets go of the stream.
  void Leave();

  IStream* m_stream;
  // Shared by the copies of a writer, so that their values reach the stream in the order written.
  std::shared_ptr<WriteBehind> m_behind;
};
