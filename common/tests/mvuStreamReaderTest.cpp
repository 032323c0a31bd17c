// Reading the archive primitives back: round trips, the read errors, long strings in chunks, short
// reads of every size, and counts larger than the stream.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeArchiveStream.h"
#include "FakeJpegCodec.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/FaultStream.h"
#include "com/MemoryStream.h"
#include "com/RefLedger.h"

namespace {

typedef std::vector<uint8_t> Bytes;

Bytes Int(int32_t v) {
  Bytes b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The stored string: count and code units, each unit 'a' + i % 26.
Bytes StringImage(int units) {
  Bytes b = Int(units);
  for (int i = 0; i < units; ++i) {
    b.push_back(static_cast<uint8_t>('a' + i % 26));
    b.push_back(0);
  }
  return b;
}

std::u16string Letters(int units) {
  std::u16string s(static_cast<size_t>(units), u'\0');
  for (int i = 0; i < units; ++i) s[static_cast<size_t>(i)] = static_cast<char16_t>(u'a' + i % 26);
  return s;
}

}  // namespace

TEST(mvuStreamReader, ReadsBackWhatTheWriterWrote) {
  FakeArchiveStream stream;
  {
    mvuStreamWriter writer(&stream);
    writer << 15 << -7 << 3.25 << true << false << CString(u"h\u00e9llo") << CString() << 0x7FFFFFFF;
    writer.WriteInt(-1);
    writer.WriteBytes(3, "xyz");
  }
  stream.position = 0;
  {
    mvuStreamReader reader(&stream);
    EXPECT_EQ(reader.GetVersion(), -1);
    reader.ReadVersion();
    EXPECT_EQ(reader.GetVersion(), 15);
    int i = 0, big = 0, viaReadInt = 0;
    double d = 0;
    bool t = false, f = true;
    CString s, empty(u"old");
    char bytes[3];
    reader >> i >> d >> t >> f >> s >> empty >> big;
    reader.ReadInt(viaReadInt);
    reader.ReadBytes(3, bytes);
    EXPECT_EQ(i, -7);
    EXPECT_EQ(d, 3.25);
    EXPECT_TRUE(t);
    EXPECT_FALSE(f);
    EXPECT_EQ(s.str(), u"h\u00e9llo");
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(big, 0x7FFFFFFF);
    EXPECT_EQ(viaReadInt, -1);
    EXPECT_EQ(std::string(bytes, 3), "xyz");
    EXPECT_EQ(stream.position, stream.bytes.size());
  }
  EXPECT_EQ(stream.refs, 1u);
}

TEST(mvuStreamReader, FixedSizeValuesAtTheEndAreReadErrors) {
  FakeArchiveStream stream;
  mvuStreamReader reader(&stream);
  int i = 5;
  double d = 5;
  bool b = true;
  EXPECT_THROW(reader >> i, mvuStreamReader::mvuReadError);
  EXPECT_THROW(reader >> d, mvuStreamReader::mvuReadError);
  EXPECT_THROW(reader >> b, mvuStreamReader::mvuReadError);
  EXPECT_THROW(reader.ReadInt(i), mvuStreamReader::mvuReadError);
  EXPECT_THROW(reader.ReadVersion(), mvuStreamReader::mvuReadError);
  EXPECT_EQ(i, 5);
  EXPECT_EQ(d, 5);
  EXPECT_TRUE(b);
  EXPECT_EQ(reader.GetVersion(), -1);
}

TEST(mvuStreamReader, AValueCutOffByTheEndIsAReadError) {
  FakeArchiveStream stream(Bytes{1, 2});
  mvuStreamReader reader(&stream);
  int i = 5;
  EXPECT_THROW(reader >> i, mvuStreamReader::mvuReadError);
  EXPECT_EQ(i, 5);

  FakeArchiveStream countCut(Bytes{1, 0});
  mvuStreamReader countReader(&countCut);
  CString s(u"kept");
  EXPECT_THROW(countReader >> s, mvuStreamReader::mvuReadError);
  EXPECT_EQ(s.str(), u"kept");
}

TEST(mvuStreamReader, StringCountAtTheEndGivesTheEmptyString) {
  FakeArchiveStream stream;
  mvuStreamReader reader(&stream);
  CString s(u"before");
  EXPECT_NO_THROW(reader >> s);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(mvuStreamReader, StringErrors) {
  struct Case {
    const char* name;
    Bytes image;
    size_t failReadAt;
  } cases[] = {
      {"negative count", Int(-1) + Bytes{'a', 0}, SIZE_MAX},
      {"count larger than the stream", Int(3) + Bytes{'a', 0, 'b', 0}, SIZE_MAX},
      {"huge count", Int(0x7FFFFFFF), SIZE_MAX},
      {"long count larger than the stream", Int(0x100001) + Bytes(100, 'a'), SIZE_MAX},
      {"odd byte count left", Int(1) + Bytes{'a'}, SIZE_MAX},
      {"count read fails", StringImage(2), 0},
      {"read fails inside the units", StringImage(2), 6},
  };
  for (const Case& c : cases) {
    FakeArchiveStream stream(c.image);
    stream.failReadAt = c.failReadAt;
    mvuStreamReader reader(&stream);
    CString s(u"kept");
    EXPECT_THROW(reader >> s, mvuStreamReader::mvuReadError) << c.name;
    EXPECT_EQ(s.str(), u"kept") << c.name;
  }
}

TEST(mvuStreamReader, StringOfUnknownStreamSizeFindsTheEndItself) {
  FakeArchiveStream stream(Int(3) + Bytes{'a', 0, 'b', 0});
  stream.statFails = true;
  mvuStreamReader reader(&stream);
  CString s;
  EXPECT_THROW(reader >> s, mvuStreamReader::mvuReadError);
}

// Every chunking of reads, for strings at the edges of the long-string rule; the integer after the
// string must still be readable.
TEST(mvuStreamReader, ShortReadsOfEveryKind) {
  const int lengths[] = {0, 1, 0x100000, 0x100001};
  struct Chunking {
    const char* name;
    ULONG maxChunk;
  } chunkings[] = {{"1 byte", 1}, {"3 bytes", 3}, {"exact", 0}};
  for (int length : lengths) {
    const Bytes image = StringImage(length) + Int(42);
    for (const Chunking& chunking : chunkings) {
      FakeArchiveStream stream(image);
      stream.maxChunk = chunking.maxChunk;
      mvuStreamReader reader(&stream);
      CString s(u"old");
      int after = 0;
      reader >> s >> after;
      EXPECT_EQ(s.GetLength(), length) << chunking.name;
      EXPECT_TRUE(s.str() == Letters(length)) << "length " << length << ", " << chunking.name;
      EXPECT_EQ(after, 42) << "length " << length << ", " << chunking.name;
      EXPECT_EQ(stream.position, image.size());
    }
    // The stream ends (delivers nothing more) at a byte k inside the units.
    if (length > 0) {
      FakeArchiveStream stream(image);
      stream.endAt = 4 + static_cast<size_t>(length);
      mvuStreamReader reader(&stream);
      CString s;
      EXPECT_THROW(reader >> s, mvuStreamReader::mvuReadError) << "length " << length;
    }
  }
}

TEST(mvuStreamReader, LongStringsAreReadInChunksOfOneMebiUnit) {
  {
    FakeArchiveStream stream(StringImage(0x100000) + Int(7));
    mvuStreamReader reader(&stream);
    CString s;
    reader >> s;
    EXPECT_EQ(stream.readsAsked, (std::vector<ULONG>{4, 0x200000}));
  }
  {
    FakeArchiveStream stream(StringImage(0x100001) + Int(7));
    mvuStreamReader reader(&stream);
    CString s;
    int after = 0;
    reader >> s;
    EXPECT_EQ(stream.readsAsked, (std::vector<ULONG>{4, 0x200000, 2}));
    EXPECT_EQ(stream.position, 4u + 2u * 0x100001);
    reader >> after;
    EXPECT_EQ(after, 7);
    EXPECT_EQ(s.GetAt(0x100000), u'a' + 0x100000 % 26);
  }
}

TEST(mvuStreamReader, ReadBytes) {
  FakeArchiveStream stream(Bytes{1, 2, 3, 4, 5});
  stream.maxChunk = 2;
  mvuStreamReader reader(&stream);
  uint8_t buffer[4] = {};
  reader.ReadBytes(4, buffer);
  EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{1, 2, 3, 4}));
  reader.ReadBytes(0, nullptr);
  EXPECT_THROW(reader.ReadBytes(2, buffer), mvuStreamReader::mvuReadError);

  FakeArchiveStream failing(Bytes{1, 2, 3, 4});
  failing.failReadAt = 2;
  mvuStreamReader failingReader(&failing);
  EXPECT_THROW(failingReader.ReadBytes(4, buffer), mvuStreamReader::mvuReadError);
}

TEST(mvuStreamReader, WithoutStreamReadsNothing) {
  mvuStreamReader reader(nullptr);
  EXPECT_FALSE(reader.IsValid());
  int i = 3;
  double d = 4;
  bool b = true;
  CString s(u"same");
  uint8_t buffer[1] = {9};
  FakePicture previous;
  Gdiplus::Bitmap* picture = AsBitmap(previous);
  reader.ReadVersion();
  reader >> i >> d >> b >> s;
  reader.ReadBytes(1, buffer);
  reader.ReadPicture(picture);
  EXPECT_EQ(reader.GetVersion(), -1);
  EXPECT_EQ(i, 3);
  EXPECT_EQ(d, 4);
  EXPECT_TRUE(b);
  EXPECT_EQ(s.str(), u"same");
  EXPECT_EQ(buffer[0], 9);
  EXPECT_EQ(picture, nullptr);
}

TEST(mvuStreamReader, HoldsOneReferencePerCopy) {
  FakeArchiveStream stream(Int(15));
  {
    mvuStreamReader reader(&stream);
    EXPECT_EQ(stream.refs, 2u);
    reader.ReadVersion();
    mvuStreamReader copy(reader);
    EXPECT_EQ(stream.refs, 3u);
    EXPECT_EQ(copy.GetVersion(), 15);
    mvuStreamReader other(nullptr);
    other = copy;
    EXPECT_EQ(stream.refs, 4u);
  }
  EXPECT_EQ(stream.refs, 1u);
}

TEST(mvuStreamReader, PictureRoundTrip) {
  FakeJpegCodec codec;
  ScopedCodec installed(&codec);
  FakeArchiveStream stream;
  FakePicture picture{{1, 2, 3, 250}};
  {
    mvuStreamWriter writer(&stream);
    writer.WritePicture(AsBitmap(picture));
    writer.WritePicture(nullptr);
    writer << 9;
  }
  stream.position = 0;
  mvuStreamReader reader(&stream);
  Gdiplus::Bitmap* first = nullptr;
  FakePicture previous;
  Gdiplus::Bitmap* second = AsBitmap(previous);
  int after = 0;
  reader.ReadPicture(first);
  reader.ReadPicture(second);
  reader >> after;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(AsPicture(first)->pixels, picture.pixels);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(after, 9);
}

TEST(mvuStreamReader, PictureErrors) {
  FakeJpegCodec codec;
  ScopedCodec installed(&codec);
  struct Case {
    const char* name;
    Bytes image;
  } cases[] = {
      {"no count", Bytes{}},
      {"count larger than the stream", Int(100) + Bytes{0xFF, 0xD8, 0xFF, 0xD9}},
      {"huge count", Int(0x7FFFFFFF)},
  };
  for (const Case& c : cases) {
    FakeArchiveStream stream(c.image);
    mvuStreamReader reader(&stream);
    Gdiplus::Bitmap* picture = nullptr;
    EXPECT_THROW(reader.ReadPicture(picture), mvuStreamReader::mvuReadError) << c.name;
    EXPECT_EQ(picture, nullptr);
  }
  // A negative count is "no picture", like 0.
  FakeArchiveStream negative(Int(-5) + Int(1));
  mvuStreamReader reader(&negative);
  Gdiplus::Bitmap* picture = nullptr;
  int after = 0;
  reader.ReadPicture(picture);
  reader >> after;
  EXPECT_EQ(picture, nullptr);
  EXPECT_EQ(after, 1);
}

TEST(mvuStreamReader, PictureBytesAreConsumedWhenTheyCannotBeDecoded) {
  const Bytes image = Int(4) + Bytes{1, 2, 3, 4} + Int(8);
  for (bool withCodec : {true, false}) {
    FakeJpegCodec codec;
    ScopedCodec installed(withCodec ? &codec : nullptr);
    FakeArchiveStream stream(image);
    mvuStreamReader reader(&stream);
    Gdiplus::Bitmap* picture = nullptr;
    int after = 0;
    reader.ReadPicture(picture);
    reader >> after;
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(after, 8);
  }
}

// The same rules over the platform's own streams: the memory stream documents use, and its faulty twin.
TEST(mvuStreamReader, OverThePlatformStreams) {
  const com::RefLedger::Mark start = com::RefLedger::Snapshot();
  {
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    {
      mvuStreamWriter writer(stream);
      writer << 15 << CString(u"Plate") << 2.5 << true;
    }
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    {
      mvuStreamReader reader(stream);
      reader.ReadVersion();
      CString text;
      double d = 0;
      bool b = false;
      int missing = 0;
      reader >> text >> d >> b;
      EXPECT_EQ(reader.GetVersion(), 15);
      EXPECT_EQ(text.str(), u"Plate");
      EXPECT_EQ(d, 2.5);
      EXPECT_TRUE(b);
      EXPECT_THROW(reader >> missing, mvuStreamReader::mvuReadError);
    }
    EXPECT_EQ(stream->Release(), 0u);
  }
  {
    const Bytes image = StringImage(5) + Int(42) + Int(0x7FFFFFF0);
    for (ULONG chunk : {1u, 3u, 0u}) {
      CComPtr<FaultStream> stream = FaultStream::Create(image.data(), image.size());
      stream->SetChunkSize(chunk);
      mvuStreamReader reader(stream);
      CString text, huge(u"kept");
      int after = 0;
      reader >> text >> after;
      EXPECT_EQ(text.str(), u"abcde");
      EXPECT_EQ(after, 42);
      EXPECT_THROW(reader >> huge, mvuStreamReader::mvuReadError);
      EXPECT_EQ(huge.str(), u"kept");
    }
    CComPtr<FaultStream> failing = FaultStream::Create(image.data(), image.size());
    failing->FailAt(6, STG_E_READFAULT);
    mvuStreamReader reader(failing);
    CString text;
    EXPECT_THROW(reader >> text, mvuStreamReader::mvuReadError);
  }
  EXPECT_EQ(com::RefLedger::LeaksSince(start), "");
}

// A long run of values goes through blocks on both sides: the same bytes as value by value, few calls
// on the stream, and the bytes read ahead but unused given back when the last copy of the reader goes.
TEST(mvuStreamReader, LongRunsGoThroughBlocks) {
  const int kValues = 3000;
  auto writeRun = [&](mvuStreamWriter& w) {
    for (int i = 0; i < kValues; ++i) {
      w << i << i * 0.25 << (i % 2 == 0) << CString(Letters(i % 40).c_str());
    }
  };
  // The image value by value: a fresh writer per value never gets past its first direct write.
  FakeArchiveStream direct;
  for (int i = 0; i < kValues; ++i) {
    mvuStreamWriter w(&direct);
    w << i;
    mvuStreamWriter(&direct) << i * 0.25;
    mvuStreamWriter(&direct) << (i % 2 == 0);
    mvuStreamWriter(&direct) << CString(Letters(i % 40).c_str());
  }
  for (ULONG chunk : {1u, 3u, 0u}) {
    FakeArchiveStream stream;
    stream.maxChunk = chunk;
    {
      mvuStreamWriter writer(&stream);
      writeRun(writer);
      mvuStreamWriter copy(writer);
      copy << -1;  // the copy's value follows the writer's, though both are still collecting
    }
    ASSERT_EQ(stream.bytes, direct.bytes + Int(-1)) << "chunk " << chunk;

    const Bytes image = stream.bytes + Int(77);
    FakeArchiveStream source(image);
    source.maxChunk = chunk;
    {
      mvuStreamReader reader(&source);
      for (int i = 0; i < kValues; ++i) {
        int n = 0;
        double d = 0;
        bool b = false;
        CString s;
        reader >> n >> d >> b >> s;
        ASSERT_EQ(n, i);
        ASSERT_EQ(d, i * 0.25);
        ASSERT_EQ(b, i % 2 == 0);
        ASSERT_TRUE(s.str() == Letters(i % 40)) << i;
      }
      mvuStreamReader copy(reader);
      int last = 0;
      copy >> last;
      EXPECT_EQ(last, -1);
      if (chunk == 0) {
        EXPECT_LT(source.readsAsked.size(), 200u);
      }
    }
    // The 77 after the run was read ahead and is given back.
    EXPECT_EQ(source.position, image.size() - 4) << "chunk " << chunk;
    mvuStreamReader after(&source);
    int tail = 0;
    after >> tail;
    EXPECT_EQ(tail, 77);
  }
}

// Errors inside a long run are the errors of the value-by-value reads: the end inside a value, a failing
// stream, a count beyond the stream.
TEST(mvuStreamReader, LongRunErrors) {
  Bytes run;
  for (int i = 0; i < 100; ++i) run = run + Int(i);
  struct Case {
    const char* name;
    Bytes tail;
    size_t failAfter;  // bytes of the tail before the stream fails
  } cases[] = {
      {"value cut off", Bytes{1, 2}, SIZE_MAX},
      {"string count beyond the stream", Int(50) + Bytes{'a', 0}, SIZE_MAX},
      {"negative string count", Int(-3), SIZE_MAX},
      {"stream fails inside a string", StringImage(8), 6},
      {"stream fails at the count", StringImage(8), 0},
  };
  for (const Case& c : cases) {
    FakeArchiveStream stream(run + c.tail);
    if (c.failAfter != SIZE_MAX) stream.failReadAt = run.size() + c.failAfter;
    mvuStreamReader reader(&stream);
    int n = 0;
    for (int i = 0; i < 100; ++i) reader >> n;
    CString s(u"kept");
    EXPECT_THROW(reader >> s, mvuStreamReader::mvuReadError) << c.name;
    EXPECT_EQ(s.str(), u"kept") << c.name;
  }
  // The end of the stream where a string's count would be is still the empty string.
  FakeArchiveStream stream(run);
  mvuStreamReader reader(&stream);
  int n = 0;
  for (int i = 0; i < 100; ++i) reader >> n;
  CString s(u"before");
  reader >> s;
  EXPECT_TRUE(s.IsEmpty());
}

// A memory stream is read in place, pinned from the first value read ahead until the last copy of the
// reader goes, and then left just past the values used: where a stream copied through the block is left.
TEST(mvuStreamReader, MemoryStreamReadInPlaceIsLeftWhereTheBlockLeavesAStream) {
  const int kRecords = 300;
  FakeArchiveStream written;
  {
    mvuStreamWriter w(&written);
    for (int i = 0; i < kRecords; ++i) w << i << CString(Letters(i % 7).c_str()) << i * 0.5;
  }
  const Bytes image = written.bytes;
  // Records read one by one, then (from `runFrom` on) through a run; 21 records are direct reads only.
  const struct {
    int records;
    int runFrom;
  } cases[] = {{0, 0}, {10, 10}, {21, 21}, {22, 22}, {150, 150}, {150, 40}, {kRecords, kRecords}, {kRecords, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.records << " records, run from " << c.runFrom);
    FakeArchiveStream copied(image);
    CComPtr<MemoryStream> memory = MemoryStream::Create(image.data(), image.size());
    for (IStream* stream : {static_cast<IStream*>(&copied), static_cast<IStream*>(memory)}) {
      uint64_t used = 0;
      mvuStreamReader reader(stream);
      {
        mvuStreamReader copy(reader);
        auto check = [&](int i, int n, const CString& s, double d) {
          ASSERT_EQ(n, i);
          ASSERT_TRUE(s.str() == Letters(i % 7));
          ASSERT_EQ(d, i * 0.5);
          used += 4 + 4 + 2 * static_cast<uint64_t>(i % 7) + 8;
        };
        for (int i = 0; i < c.runFrom; ++i) {
          int n = -1;
          CString s;
          double d = 0;
          (i % 2 ? reader : copy) >> n >> s >> d;
          check(i, n, s, d);
        }
        mvuStreamReader::Run run(copy);
        for (int i = c.runFrom; i < c.records; ++i) {
          int n = -1;
          CString s;
          double d = 0;
          run >> n >> s >> d;
          check(i, n, s, d);
        }
      }
      EXPECT_TRUE(reader.HasBytes(image.size() - used));
      EXPECT_FALSE(reader.HasBytes(image.size() - used + 1));
      if (stream == memory && c.records * 3 >= 64) {
        ULONG n = 0;
        EXPECT_EQ(memory->Write("x", 1, &n), STG_E_ACCESSDENIED);
      }
      if (stream == memory) {
        EXPECT_EQ(used, copied.position);
      }
    }
    EXPECT_EQ(memory->Position(), copied.position);
    ULONG n = 0;
    EXPECT_EQ(memory->Write("x", 1, &n), S_OK);
  }
}

// A run reads what value-by-value reading reads, over a stream that tells its size (read ahead) and one
// that does not (one value at a time), with short reads; the bytes after the run stay for the next reader.
TEST(mvuStreamReader, RunReadsWhatTheWriterWrote) {
  const int kValues = 3000;
  FakeArchiveStream written;
  {
    mvuStreamWriter w(&written);
    for (int i = 0; i < kValues; ++i) w << i << i * 0.25 << (i % 2 == 0) << CString(Letters(i % 40).c_str());
    w << CString(Letters(40000).c_str());
  }
  const Bytes image = written.bytes + Int(77);
  for (const bool statFails : {false, true}) {
    for (ULONG chunk : {0u, 5u}) {
      SCOPED_TRACE(testing::Message() << "statFails " << statFails << " chunk " << chunk);
      FakeArchiveStream source(image);
      source.maxChunk = chunk;
      source.statFails = statFails;
      {
        mvuStreamReader reader(&source);
        mvuStreamReader::Run run(reader);
        for (int i = 0; i < kValues; ++i) {
          int n = 0;
          double d = 0;
          bool b = false;
          CString s(u"old text longer than most");
          run >> n >> d >> b >> s;
          ASSERT_EQ(n, i);
          ASSERT_EQ(d, i * 0.25);
          ASSERT_EQ(b, i % 2 == 0);
          ASSERT_TRUE(s.str() == Letters(i % 40)) << i;
        }
        CString longText;
        run >> longText;
        EXPECT_TRUE(longText.str() == Letters(40000));
      }
      mvuStreamReader after(&source);
      int tail = 0;
      after >> tail;
      EXPECT_EQ(tail, 77);
    }
  }
  // A memory stream is read in place, pinned while the run lasts and let go after it, also when the run
  // ends in a read error.
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "whole");
    const Bytes bytes = damaged ? Bytes(image.begin(), image.end() - 4 - 40000 * 2 - 4) + Int(40000) : image;
    CComPtr<MemoryStream> memory = MemoryStream::Create(bytes.data(), bytes.size());
    {
      mvuStreamReader reader(memory);
      int first = 0;
      reader >> first;  // the first values go one by one, also in a run
      EXPECT_EQ(first, 0);
      auto readRun = [&] {
        mvuStreamReader::Run run(reader);
        double d = 0;
        bool b = false;
        CString s;
        run >> d >> b >> s;
        for (int i = 1; i < kValues; ++i) {
          int n = 0;
          run >> n >> d >> b >> s;
          ASSERT_EQ(n, i);
          if (i == 1000) {
            ULONG written = 0;
            EXPECT_EQ(memory->Write("x", 1, &written), STG_E_ACCESSDENIED) << "pinned while the run reads";
          }
          ASSERT_TRUE(s.str() == Letters(i % 40)) << i;
        }
        CString longText;
        run >> longText;
        EXPECT_TRUE(longText.str() == Letters(40000));
      };
      if (damaged) {
        EXPECT_THROW(readRun(), mvuStreamReader::mvuReadError);
      } else {
        readRun();
        int tail = 0;
        reader >> tail;
        EXPECT_EQ(tail, 77);
      }
    }
    ULONG n = 0;
    EXPECT_EQ(memory->Write("x", 1, &n), S_OK);
  }

  // A reader without a stream leaves every value as it was.
  mvuStreamReader none(nullptr);
  mvuStreamReader::Run run(none);
  int n = 5;
  bool b = true;
  double d = 2.5;
  CString s(u"kept");
  run >> n >> b >> d >> s;
  EXPECT_EQ(n, 5);
  EXPECT_TRUE(b);
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(s.str(), u"kept");
}

// Errors inside a run are the value-by-value errors: the end inside a value, a failing stream, a count
// beyond the stream; a string that fails leaves the text as it was.
TEST(mvuStreamReader, RunErrorsAreTheValueByValueErrors) {
  Bytes run;
  for (int i = 0; i < 100; ++i) run = run + Int(i);
  const struct {
    const char* name;
    Bytes tail;
    size_t failAfter;  // bytes of the tail before the stream fails
  } cases[] = {
      {"value cut off", Bytes{1, 2}, SIZE_MAX},
      {"string count beyond the stream", Int(50) + Bytes{'a', 0}, SIZE_MAX},
      {"negative string count", Int(-3), SIZE_MAX},
      {"stream fails inside a string", StringImage(8), 6},
      {"stream fails at the count", StringImage(8), 0},
  };
  for (const auto& c : cases) {
    for (const bool asString : {true, false}) {
      FakeArchiveStream stream(run + c.tail);
      if (c.failAfter != SIZE_MAX) stream.failReadAt = run.size() + c.failAfter;
      mvuStreamReader reader(&stream);
      {
        mvuStreamReader::Run values(reader);
        int n = 0;
        for (int i = 0; i < 100; ++i) values >> n;
        EXPECT_EQ(n, 99);
        CString s(u"kept");
        double d = 0;
        if (asString) {
          EXPECT_THROW(values >> s, mvuStreamReader::mvuReadError) << c.name;
          EXPECT_EQ(s.str(), u"kept") << c.name;
        } else {
          EXPECT_THROW(values >> d >> d, mvuStreamReader::mvuReadError) << c.name;
        }
      }
    }
  }
  // The end of the stream where a string's count would be is still the empty string.
  FakeArchiveStream stream(run);
  mvuStreamReader reader(&stream);
  mvuStreamReader::Run values(reader);
  int n = 0;
  for (int i = 0; i < 100; ++i) values >> n;
  CString s(u"before");
  values >> s;
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_THROW(values >> n, mvuStreamReader::mvuReadError);
}
