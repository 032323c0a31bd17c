// Reads the primitives of the costing archive format back from a host document's stream, and keeps the
// stream's format version. Every failure is mvuStreamReader::mvuReadError, caught by the loading
// document around the whole load. A count read from the stream is checked against what the stream still
// holds before anything is allocated for it.
//
// The first values are asked of the stream one by one, so a reader made for a header leaves the stream
// right after it. A longer run is read ahead a block at a time (only from a stream that tells its size
// and position), and the bytes read ahead but not used are given back (the stream is moved back to the
// first of them) when the last copy of the reader goes. A memory stream is not copied to the block: its
// own bytes are read in place, pinned (nothing writes to the stream or its clones) from the first value
// read ahead until the last copy of the reader goes, which moves the stream just past the bytes used. The
// stream's position after the reader is the same either way.
//
// A loop that reads many values takes a Run: it reads from the same block with the position kept in the
// caller's own variables, and hands the position back once, when the run ends.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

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

  mvuStreamReader& operator>>(int& value) {
    int32_t stored;
    if (TakeFixed(stored)) {
      value = stored;
    } else {
      ReadInt(value);
    }
    return *this;
  }
  mvuStreamReader& operator>>(double& value) {
    if (!TakeFixed(value)) ReadDouble(value);
    return *this;
  }
  mvuStreamReader& operator>>(bool& value) {
    BYTE stored;
    if (TakeFixed(stored)) {
      value = stored != 0;
    } else {
      ReadBool(value);
    }
    return *this;
  }
  // A string whose count and units are all in the block is taken from it here (the common case,
  // inline); any other goes through ReadString.
  mvuStreamReader& operator>>(CString& text) {
    if (!TakeString(text)) ReadString(text);
    return *this;
  }
  void ReadInt(int& value);
  // The end of the stream in place of the count gives the empty string.
  void ReadString(CString& text);
  // Exactly `count` raw bytes into the caller's buffer.
  void ReadBytes(int count, void* buffer);
  // The next `count` raw bytes where they lie, when the reader reads a memory stream in place and holds
  // them all: the reader is moved past them, and they stay valid while the reader or a copy of it lives.
  // Null (nothing read) otherwise; the caller then reads them with ReadBytes.
  const BYTE* TakeBytesInPlace(size_t count);
  // A new bitmap owned by the caller, or null for "no picture" (and when no codec is installed).
  void ReadPicture(Gdiplus::Bitmap*& picture);

  // Whether the stream still holds `count` bytes after the current position. A stream that cannot tell
  // its size or position answers true, and the read that follows finds the end itself.
  bool HasBytes(uint64_t count);

  class Run;

 private:
  // Bytes [next, end) of the block a run reads from; empty while values are asked of the stream one by one.
  struct Window {
    const BYTE* next;
    const BYTE* end;
  };
  Window BeginRun();
  void EndRun(const BYTE* used);
  // A value not wholly in the run's window: read as operator>> reads it (every check, every error), then
  // the new window.
  Window RunValue(const BYTE* used, void* value, size_t size);
  Window RunText(const BYTE* used, CString& text);
  // The block read ahead of the values: bytes [next, end) of it are read and not used yet.
  struct ReadAhead {
    int directValues = 0;
    bool engaged = false;
    bool declined = false;
    bool inRun = false;
    // The bytes are a memory stream's own, from where reading ahead began to the stream's end, pinned.
    bool inPlace = false;
    std::unique_ptr<BYTE[]> block;  // not made when reading in place
    const BYTE* bytes = nullptr;    // the block, or the stream's bytes in place
    size_t capacity = 0;
    size_t next = 0;
    size_t end = 0;

    size_t Unread() const { return end - next; }
    size_t Fill(IStream* stream, size_t size, bool* failed = nullptr);
    void Take(void* target, size_t size) {
      std::memcpy(target, bytes + next, size);
      next += size;
    }
  };

  // A fixed-size value from the block when it holds one (the common case, inline).
  template <class T>
  bool TakeFixed(T& value) {
    ReadAhead* ahead = m_ahead.get();
    if (ahead->Unread() < sizeof(T)) return false;
    ahead->Take(&value, sizeof(T));
    return true;
  }
  bool TakeString(CString& text) {
    ReadAhead* ahead = m_ahead.get();
    const size_t unread = ahead->Unread();
    if (unread < sizeof(int32_t)) return false;
    const BYTE* at = ahead->bytes + ahead->next;
    int32_t count;
    std::memcpy(&count, at, sizeof count);
    if (count < 0) return false;
    const size_t bytes = static_cast<size_t>(count) * sizeof(char16_t);
    if (unread - sizeof count < bytes) return false;
    ahead->next += sizeof count + bytes;
    text.AssignUnits(at + sizeof count, count);
    return true;
  }
  void ReadDouble(double& value);
  void ReadBool(bool& value);
  void ReadFixed(void* value, size_t size);
  void ReadExactly(void* buffer, size_t size);
  void ReadLongString(CString& text, int count);
  void ReadStreamExactly(void* buffer, size_t size);
  // `count` bytes grown a chunk at a time, so a count the stream cannot back costs no large allocation.
  void ReadChunked(std::vector<BYTE>& bytes, size_t count);
  // Gives back the bytes read ahead when this is the last copy, then lets go of the stream.
  void Leave();
  // Counts a value about to be read and starts reading ahead once the run is long enough.
  void NoteValue();
  // Reads ahead in place when the stream is a memory stream whose bytes to the end can all be pinned.
  bool ReadInPlace(ULONGLONG left);

  IStream* m_stream;
  int m_version = -1;
  // Shared by the copies of a reader, so that they go on reading from one place; made also for a reader
  // without a stream (with nothing unread), so it is never null.
  std::shared_ptr<ReadAhead> m_ahead;
};

// A run of values read by the caller's loop: the same values and the same errors as operator>> of the
// reader, read straight from the reader's block. The reader and its copies are not used while one of its
// runs is open; the run hands the position back when it ends (also when a read error leaves it).
class mvuStreamReader::Run {
 public:
  explicit Run(mvuStreamReader& reader) : m_reader(&reader) { Take(reader.BeginRun()); }
  ~Run() { m_reader->EndRun(m_next); }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // A reader without a stream leaves the value as it was, as operator>> does.
  Run& operator>>(int& value) {
    int32_t stored = value;
    Get(&stored, sizeof stored);
    value = stored;
    return *this;
  }
  Run& operator>>(double& value) {
    Get(&value, sizeof value);
    return *this;
  }
  Run& operator>>(bool& value) {
    BYTE stored = value ? 1 : 0;
    Get(&stored, sizeof stored);
    value = stored != 0;
    return *this;
  }
  Run& operator>>(CString& text) {
    const size_t unread = static_cast<size_t>(m_end - m_next);
    int32_t count = -1;
    if (unread >= sizeof count) std::memcpy(&count, m_next, sizeof count);
    if (count < 0 || unread - sizeof count < static_cast<size_t>(count) * sizeof(char16_t)) {
      Take(m_reader->RunText(m_next, text));
      return *this;
    }
    text.AssignUnits(m_next + sizeof count, count);
    m_next += sizeof count + static_cast<size_t>(count) * sizeof(char16_t);
    return *this;
  }
  // A string read as operator>> reads it, straight into a text of the caller's kind that takes units
  // copied from unaligned storage (AssignUnits(const void*, int)): no string in between.
  template <class Text>
  Run& ReadText(Text& text) {
    const size_t unread = static_cast<size_t>(m_end - m_next);
    int32_t count = -1;
    if (unread >= sizeof count) std::memcpy(&count, m_next, sizeof count);
    if (count < 0 || unread - sizeof count < static_cast<size_t>(count) * sizeof(char16_t)) {
      CString read;
      Take(m_reader->RunText(m_next, read));
      // A reader without a stream leaves the text as it was.
      if (m_reader->IsValid()) text.AssignUnits(read.GetString(), read.GetLength());
      return *this;
    }
    text.AssignUnits(m_next + sizeof count, count);
    m_next += sizeof count + static_cast<size_t>(count) * sizeof(char16_t);
    return *this;
  }

 private:
  // The window lives in the run's own members, which stay out of memory the values are copied to.
  void Get(void* value, size_t size) {
    if (static_cast<size_t>(m_end - m_next) < size) {
      Take(m_reader->RunValue(m_next, value, size));
      return;
    }
    std::memcpy(value, m_next, size);
    m_next += size;
  }
  void Take(Window window) {
    m_next = window.next;
    m_end = window.end;
  }

  mvuStreamReader* m_reader;
  const BYTE* m_next;
  const BYTE* m_end;
};
