// Reads the primitives of the costing archive format back from a host document's stream, and keeps the
// stream's format version. Every failure is mvuStreamReader::mvuReadError, caught by the loading
// document around the whole load. A count read from the stream is checked against what the stream still
// holds before anything is allocated for it.
#pragma once

#include <cstdint>

#include "base/CString.h"
#include "base/WinTypes.h"
#include "mrvExport.h"

struct IStream;
namespace Gdiplus {
class Bitmap;
}

class mvuStreamReader {
 public:
  // Thrown by value, caught by reference, also across libraries.
  class MRV_EXPORT_CLASS mvuReadError {
   public:
    mvuReadError() = default;
    mvuReadError(const mvuReadError&) = default;
    virtual ~mvuReadError();
  };

  explicit mvuStreamReader(IStream* stream);
  mvuStreamReader(const mvuStreamReader& other);  // shares the stream and copies the version
  mvuStreamReader& operator=(const mvuStreamReader& other);
  ~mvuStreamReader();

  bool IsValid() const { return m_stream != nullptr; }
  // -1 until ReadVersion has read it.
  int GetVersion() const { return m_version; }
  void ReadVersion();

  mvuStreamReader& operator>>(int& value);
  mvuStreamReader& operator>>(double& value);
  mvuStreamReader& operator>>(bool& value);
  mvuStreamReader& operator>>(CString& text);
  void ReadInt(int& value);
  // The end of the stream in place of the count gives the empty string.
  void ReadString(CString& text);
  // Exactly `count` raw bytes into the caller's buffer.
  void ReadBytes(int count, void* buffer);
  // A new bitmap owned by the caller, or null for "no picture" (and when no codec is installed).
  void ReadPicture(Gdiplus::Bitmap*& picture);

  // Whether the stream still holds `count` bytes after the current position. A stream that cannot tell
  // its size or position answers true, and the read that follows finds the end itself.
  bool HasBytes(uint64_t count);

 private:
  void ReadFixed(void* value, size_t size);
  void ReadExactly(void* buffer, size_t size);
  void ReadLongString(CString& text, int count);

  IStream* m_stream;
  int m_version = -1;
};
