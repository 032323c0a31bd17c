// Writes the primitives of the costing archive format to a host document's stream: untagged
// little-endian values, strings as a 32-bit count of UTF-16 units followed by the units, pictures as a
// 32-bit byte count followed by a JPEG file. A writer without a stream writes nothing.
//
// The first values go to the stream one by one, as they are written. A longer run is collected in a
// block of the writer's own and sent a block at a time; the block is sent when it is full, by Flush, by
// the calls that answer whether the stream took their bytes (which send what is collected, then their
// own bytes), and when the last copy of the writer goes. A memory stream is not sent a copy of the block:
// the values are collected straight into its storage, through a write window that is closed (the bytes
// taken by the stream) at the same points, and is pinned meanwhile (nothing else writes to the stream or
// its clones while values are collected).
//
// A loop that writes many values takes a Run: the values go into the same block, but the run keeps the
// write position in the caller's own variables (a call per value would reload it from the writer every
// time), and hands it back once, when the run ends.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/CString.h"
#include "base/ShortCopy.h"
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
  mvuStreamWriter& operator<<(int value) {
    const int32_t stored = value;
    if (!PutFixed(stored)) WriteValue(&stored, sizeof stored);
    return *this;
  }
  mvuStreamWriter& operator<<(double value) {
    if (!PutFixed(value)) WriteValue(&value, sizeof value);
    return *this;
  }
  mvuStreamWriter& operator<<(bool value) {
    const BYTE stored = value ? 1 : 0;
    if (!PutFixed(stored)) WriteValue(&stored, sizeof stored);
    return *this;
  }
  // A string that fits the room left in the block goes in here (the common case, inline).
  mvuStreamWriter& operator<<(const CString& text) {
    if (!PutString(text)) WriteText(text.view());
    return *this;
  }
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

  class Run;

 private:
  // Room [next, end) of the block a run writes into; empty while values still go to the stream one by one.
  struct Room {
    BYTE* next;
    BYTE* end;
  };
  Room BeginRun();
  void EndRun(BYTE* used);
  // A value that does not fit the run's room: written as operator<< writes it, then the new room.
  Room RunValue(BYTE* used, const void* data, size_t size);
  Room RunText(BYTE* used, std::u16string_view text);

  // Where values are collected; bytes [start, next) are collected and not sent yet.
  struct WriteBehind {
    int directWrites = 0;
    bool inRun = false;
    bool collecting = false;
    // Collected in a memory stream's write window (open while start is set), not in the block.
    bool inPlace = false;
    std::unique_ptr<BYTE[]> block;  // made when the writer collects in a block of its own
    BYTE* start = nullptr;
    BYTE* next = nullptr;
    BYTE* end = nullptr;
  };

  // A value stored as its own type, not as bytes: a byte store may change anything, the write position
  // and the writer's state included, so after each one the compiler loaded them back from memory and the
  // next value waited on that; a store of an int or a double cannot change a pointer.
  template <class T>
  static void StoreValue(BYTE* at, const T& value) {
    struct [[gnu::packed]] Unaligned {
      T value;
    };
    reinterpret_cast<Unaligned*>(at)->value = value;
  }
  // A fixed-size value into the block, when collecting and there is room (the common case, inline).
  template <class T>
  bool PutFixed(const T& value) {
    WriteBehind* behind = m_behind.get();
    BYTE* at = behind->next;
    if (static_cast<size_t>(behind->end - at) < sizeof(T)) return false;
    StoreValue(at, value);
    behind->next = at + sizeof(T);
    return true;
  }
  bool PutString(const CString& text) {
    WriteBehind* behind = m_behind.get();
    BYTE* at = behind->next;
    const int32_t count = text.GetLength();
    const size_t bytes = static_cast<size_t>(count) * sizeof(char16_t);
    if (static_cast<size_t>(behind->end - at) < sizeof count + bytes) return false;
    StoreValue(at, count);
    behind->next = at + sizeof count + bytes;
    ShortCopy(at + sizeof count, text.GetString(), bytes);
    return true;
  }
  void WriteText(std::u16string_view text);
  bool WriteUnits(std::u16string_view text);
  // The other cases of a fixed-size value: no stream, a direct write, or a full block.
  void WriteValue(const void* data, size_t size);
  bool WriteRaw(const void* data, size_t size);
  // Whether values are collected: from the run's first value past the direct ones on.
  bool Collecting();
  // A write window of at least `room` bytes on a memory stream; false for any other stream, or when the
  // stream cannot give one (the writer then collects in its block).
  bool OpenWindow(size_t room);
  void UseBlock();
  // A value whose failure the caller does not learn, into the block.
  void Put(const void* data, size_t size);
  // Flushes when this is the last copy, then lets go of the stream.
  void Leave();

  IStream* m_stream;
  // Shared by the copies of a writer, so that their values reach the stream in the order written; made
  // also for a writer without a stream (with no room), so it is never null.
  std::shared_ptr<WriteBehind> m_behind;
};

// A run of values written by the caller's loop: the same bytes as operator<< of the writer, written
// straight into the writer's block. The writer and its copies are not used while one of its runs is open;
// the run hands its values to the writer when it ends.
class mvuStreamWriter::Run {
 public:
  explicit Run(mvuStreamWriter& writer) : m_writer(&writer) {
    const Room room = writer.BeginRun();
    m_next = room.next;
    m_end = room.end;
  }
  ~Run() { m_writer->EndRun(m_next); }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  Run& operator<<(int value) {
    const int32_t stored = value;
    return Put(&stored, sizeof stored);
  }
  Run& operator<<(double value) { return Put(&value, sizeof value); }
  Run& operator<<(bool value) {
    const BYTE stored = value ? 1 : 0;
    return Put(&stored, sizeof stored);
  }
  Run& operator<<(const CString& text) { return *this << text.view(); }
  // The same bytes as a CString of these units, for texts kept in other storage than a CString.
  Run& operator<<(std::u16string_view text) {
    const int32_t count = static_cast<int32_t>(text.size());
    const size_t bytes = static_cast<size_t>(count) * sizeof(char16_t);
    if (static_cast<size_t>(m_end - m_next) < sizeof count + bytes) {
      Take(m_writer->RunText(m_next, text));
      return *this;
    }
    std::memcpy(m_next, &count, sizeof count);
    ShortCopy(m_next + sizeof count, text.data(), bytes);
    m_next += sizeof count + bytes;
    return *this;
  }
  Run& operator<<(const char16_t* text) = delete;
  Run& operator<<(const char* text) = delete;

 private:
  // The room lives in the run's own members, which stay out of memory the values are written to.
  Run& Put(const void* value, size_t size) {
    if (static_cast<size_t>(m_end - m_next) < size) {
      Take(m_writer->RunValue(m_next, value, size));
      return *this;
    }
    std::memcpy(m_next, value, size);
    m_next += size;
    return *this;
  }
  void Take(Room room) {
    m_next = room.next;
    m_end = room.end;
  }

  mvuStreamWriter* m_writer;
  BYTE* m_next;
  BYTE* m_end;
};
