// Reads thousands of damaged byte images of a small costing record: truncated at every length, with
// flipped bytes, and wholly random. Reading must end normally or with mvuReadError, and no single
// allocation made while reading may exceed the size of the input.
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "FakeArchiveStream.h"
#include "FakeJpegCodec.h"
#include "mvuIDGenerator.h"
#include "mvuPersistentID.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "mvuVec3d.h"

namespace {
// The largest allocation made while g_tracking is on.
thread_local bool g_tracking = false;
thread_local size_t g_largest = 0;
}  // namespace

// A pass-through replacement of the global allocator that notes sizes; GCC cannot see that the
// replacement pairs malloc with free itself.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  if (g_tracking && size > g_largest) g_largest = size;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
// The nothrow forms too, or a nothrow allocation elsewhere in the program pairs the run-time's allocator
// with this free.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  if (g_tracking && size > g_largest) g_largest = size;
  return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

typedef std::vector<uint8_t> Bytes;

struct Record {
  int version = -1;
  mvuIDGenerator names{true};
  mvuPersistentID entity;
  mvuVec3d direction;
  CString title;
  bool flag = false;
  double cost = 0;
  Gdiplus::Bitmap* picture = nullptr;
  int tail = 0;
};

Bytes GoodImage(FakeJpegCodec& codec) {
  FakeArchiveStream stream;
  mvuStreamWriter writer(&stream);
  Record record;
  record.names.NextNumber(u"Cut");
  record.names.NextNumber(u"Bend");
  record.entity.Set(reinterpret_cast<const unsigned char*>("\x10\x20\x30\x40"), 4);
  record.direction = mvuVec3d(0, 0, 1);
  record.title = u"Bracket";
  FakePicture picture{{1, 2, 3, 4, 5, 6}};
  (void)codec;
  writer << 15;
  record.names.Write(writer);
  record.entity.Write(writer);
  record.direction.Write(writer);
  writer << record.title << true << 12.5;
  writer.WritePicture(AsBitmap(picture));
  writer << 99;
  return stream.bytes;
}

// Reads the record as a loading document does; true when it was read to the end.
bool ReadRecord(const Bytes& image, size_t& largestAllocation) {
  FakeArchiveStream stream(image);
  stream.readsAsked.reserve(4096);  // the fake's own log is not the reader's allocation
  Record record;
  mvuStreamReader reader(&stream);
  g_largest = 0;
  g_tracking = true;
  bool complete = false;
  try {
    reader.ReadVersion();
    record.names.Read(reader);
    record.entity.Read(reader);
    record.direction.Read(reader);
    reader >> record.title >> record.flag >> record.cost;
    reader.ReadPicture(record.picture);
    reader >> record.tail;
    complete = true;
  } catch (const mvuStreamReader::mvuReadError&) {
  }
  g_tracking = false;
  largestAllocation = g_largest;
  return complete;
}

}  // namespace

TEST(mvuStreamReader, SurvivesDamagedImagesWithoutAllocatingBeyondTheInput) {
  FakeJpegCodec codec;
  ScopedCodec installed(&codec);
  const Bytes good = GoodImage(codec);
  // Allowance for the fixed overhead of a string or map node beyond its bytes.
  const size_t slack = 64;

  size_t largest = 0;
  ASSERT_TRUE(ReadRecord(good, largest));

  std::mt19937 random(20261213);
  std::vector<Bytes> images;
  for (size_t length = 0; length < good.size(); ++length) images.emplace_back(good.begin(), good.begin() + length);
  for (int i = 0; i < 2500; ++i) {
    Bytes damaged = good;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int f = 0; f < flips; ++f) damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
    if (random() % 3 == 0) damaged.resize(random() % damaged.size());
    images.push_back(std::move(damaged));
  }
  for (int i = 0; i < 1000; ++i) {
    Bytes noise(random() % 200);
    for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
    images.push_back(std::move(noise));
  }

  codec.decoded.reserve(images.size() + 1);  // the codec's own list of pictures handed out
  int completed = 0;
  for (const Bytes& image : images) {
    if (ReadRecord(image, largest)) ++completed;
    ASSERT_LE(largest, image.size() + slack) << "image of " << image.size() << " bytes";
  }
  EXPECT_GT(completed, 0);
  EXPECT_LT(completed, static_cast<int>(images.size()));
}

// Over a stream that cannot tell its size every count passes the size check, so a count far beyond the
// bytes must cost no allocation of that size: the bytes come a bounded chunk at a time. A real run
// longer than one chunk still reads back whole.
TEST(mvuStreamReader, UnknownSizeCountsAllocateOnlyAsBytesArrive) {
  FakeJpegCodec codec;
  ScopedCodec installed(&codec);
  struct Reader {
    const char* name;
    void (*read)(mvuStreamReader&);
  } readers[] = {
      {"persistent id", [](mvuStreamReader& r) { mvuPersistentID().Read(r); }},
      {"picture",
       [](mvuStreamReader& r) {
         Gdiplus::Bitmap* picture = nullptr;
         r.ReadPicture(picture);
       }},
  };
  const size_t chunk = 0x100000;
  for (const Reader& reader : readers) {
    for (int32_t count : {0x7FFFFFFF, 0x40000000}) {
      Bytes image(4 + 100, 0xD8);
      std::memcpy(image.data(), &count, 4);
      FakeArchiveStream stream(image);
      stream.statFails = true;
      mvuStreamReader r(&stream);
      g_largest = 0;
      g_tracking = true;
      EXPECT_THROW(reader.read(r), mvuStreamReader::mvuReadError) << reader.name;
      g_tracking = false;
      EXPECT_LE(g_largest, chunk + 64) << reader.name << ", count " << count;
    }
  }
  // A persistent id one and a half chunks long.
  Bytes stored(static_cast<size_t>(chunk + chunk / 2));
  for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<uint8_t>(i * 7);
  FakeArchiveStream stream;
  {
    mvuStreamWriter writer(&stream);
    mvuPersistentID(stored.data(), static_cast<int>(stored.size())).Write(writer);
  }
  stream.position = 0;
  stream.statFails = true;
  mvuStreamReader r(&stream);
  mvuPersistentID id;
  id.Read(r);
  EXPECT_EQ(id, mvuPersistentID(stored.data(), static_cast<int>(stored.size())));
}
