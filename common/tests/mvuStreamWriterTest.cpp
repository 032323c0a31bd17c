// Golden byte images of every archive primitive, and the writer's behaviour on difficult streams.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeArchiveStream.h"
#include "FakeJpegCodec.h"
#include "com/MemoryStream.h"
#include "mvuIDGenerator.h"
#include "mvuPersistentID.h"
#include "mvuStreamWriter.h"
#include "mvuVec3d.h"

namespace {

typedef std::vector<uint8_t> Bytes;

struct GoldenCase {
  const char* name;
  std::function<void(mvuStreamWriter&)> write;
  Bytes expected;
};

std::vector<GoldenCase> GoldenCases() {
  return {
      {"int 1", [](mvuStreamWriter& w) { w << 1; }, {0x01, 0x00, 0x00, 0x00}},
      {"int -2", [](mvuStreamWriter& w) { w << -2; }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"int max", [](mvuStreamWriter& w) { w << 0x7FFFFFFF; }, {0xFF, 0xFF, 0xFF, 0x7F}},
      {"WriteInt 0x01020304", [](mvuStreamWriter& w) { w.WriteInt(0x01020304); }, {0x04, 0x03, 0x02, 0x01}},
      {"double 1.5", [](mvuStreamWriter& w) { w << 1.5; }, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {"double -2.0", [](mvuStreamWriter& w) { w << -2.0; }, {0, 0, 0, 0, 0, 0, 0x00, 0xC0}},
      {"bool true", [](mvuStreamWriter& w) { w << true; }, {0x01}},
      {"bool false", [](mvuStreamWriter& w) { w << false; }, {0x00}},
      {"empty string", [](mvuStreamWriter& w) { w << CString(); }, {0, 0, 0, 0}},
      {"string", [](mvuStreamWriter& w) { w << CString(u"A\u00e9"); }, {2, 0, 0, 0, 0x41, 0x00, 0xE9, 0x00}},
      {"surrogate pair counts two units",
       [](mvuStreamWriter& w) { w << CString(u"\U0001F600"); },
       {2, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE}},
      {"bytes without count", [](mvuStreamWriter& w) { w.WriteBytes(3, "\x01\x02\x03"); }, {1, 2, 3}},
      {"no picture", [](mvuStreamWriter& w) { w.WritePicture(nullptr); }, {0, 0, 0, 0}},
      {"vector",
       [](mvuStreamWriter& w) {
         mvuVec3d v(1.0, 0.0, -2.0);
         v.Write(w);
       },
       {0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0}},
      {"persistent id",
       [](mvuStreamWriter& w) { mvuPersistentID("\xAA\xBB", 2).Write(w); },
       {2, 0, 0, 0, 0xAA, 0xBB}},
      {"empty persistent id", [](mvuStreamWriter& w) { mvuPersistentID().Write(w); }, {0, 0, 0, 0}},
      {"id generator",
       [](mvuStreamWriter& w) {
         mvuIDGenerator generator(true);
         generator.NextNumber(u"b");
         generator.NextNumber(u"a");
         generator.NextNumber(u"a");
         generator.Write(w);
       },
       {0x01, 2, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 2, 0, 0, 0, 1, 0, 0, 0, 'b', 0, 1, 0, 0, 0}},
  };
}

Bytes WriteToFake(const std::function<void(mvuStreamWriter&)>& write, ULONG maxChunk = 0) {
  FakeArchiveStream stream;
  stream.maxChunk = maxChunk;
  {
    mvuStreamWriter writer(&stream);
    write(writer);
  }
  EXPECT_EQ(stream.refs, 1u);
  return stream.bytes;
}

}  // namespace

TEST(mvuStreamWriter, WritesTheGoldenImageOfEveryPrimitive) {
  for (const GoldenCase& c : GoldenCases()) {
    EXPECT_EQ(WriteToFake(c.write), c.expected) << c.name;
  }
}

TEST(mvuStreamWriter, ContinuesAfterShortWrites) {
  for (ULONG chunk : {1u, 3u}) {
    for (const GoldenCase& c : GoldenCases()) {
      EXPECT_EQ(WriteToFake(c.write, chunk), c.expected) << c.name << ", chunk " << chunk;
    }
  }
}

TEST(mvuStreamWriter, FirstIntegerIsTheFormatVersion) {
  const Bytes bytes = WriteToFake([](mvuStreamWriter& w) {
    w << 15;
    mvuVec3d().Write(w);
  });
  ASSERT_EQ(bytes.size(), 4u + 24u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{15, 0, 0, 0}));
}

TEST(mvuStreamWriter, WithoutStreamWritesNothingAndSaysSo) {
  mvuStreamWriter writer(nullptr);
  EXPECT_FALSE(writer.IsValid());
  writer << 1 << 2.0 << true << CString(u"x");
  writer.WritePicture(nullptr);
  EXPECT_FALSE(writer.WriteInt(1));
  EXPECT_FALSE(writer.WriteString(u"x"));
  EXPECT_FALSE(writer.WriteBytes(1, "x"));
}

TEST(mvuStreamWriter, ReportsAStreamThatRefusesBytes) {
  {
    FakeArchiveStream stream;
    stream.failWriteAt = 6;  // inside the code units
    mvuStreamWriter writer(&stream);
    EXPECT_FALSE(writer.WriteString(u"abc"));
    EXPECT_FALSE(writer.WriteBytes(2, "ab"));
    EXPECT_FALSE(writer.WriteInt(7));
  }
  {
    // A stream that accepts nothing must not keep the writer looping.
    FakeArchiveStream stream;
    stream.acceptNothing = true;
    mvuStreamWriter writer(&stream);
    EXPECT_FALSE(writer.WriteString(u"abc"));
    EXPECT_FALSE(writer.WriteBytes(2, "ab"));
    writer << 1 << 2.0;
    EXPECT_TRUE(stream.bytes.empty());
  }
}

TEST(mvuStreamWriter, HoldsOneReferencePerCopy) {
  FakeArchiveStream stream;
  {
    mvuStreamWriter writer(&stream);
    EXPECT_EQ(stream.refs, 2u);
    mvuStreamWriter copy(writer);
    EXPECT_EQ(stream.refs, 3u);
    copy << 1;
    writer << 2;
    mvuStreamWriter other(nullptr);
    other = copy;
    EXPECT_EQ(stream.refs, 4u);
    mvuStreamWriter& same = other;
    other = same;
    EXPECT_EQ(stream.refs, 4u);
  }
  EXPECT_EQ(stream.refs, 1u);
  EXPECT_EQ(stream.bytes, (Bytes{1, 0, 0, 0, 2, 0, 0, 0}));
}

TEST(mvuStreamWriter, WritesAPictureAsCountAndJpegFile) {
  FakeJpegCodec codec;
  ScopedCodec installed(&codec);
  FakePicture picture{{0x10, 0x20, 0x30}};
  EXPECT_EQ(WriteToFake([&](mvuStreamWriter& w) { w.WritePicture(AsBitmap(picture)); }),
            (Bytes{7, 0, 0, 0, 0xFF, 0xD8, 0x10, 0x20, 0x30, 0xFF, 0xD9}));
}

TEST(mvuStreamWriter, APictureThatCannotBeEncodedIsWrittenAsNoPicture) {
  FakeJpegCodec codec;
  FakePicture picture{{0x10}};
  {
    ScopedCodec installed(&codec);
    WriteToFake([&](mvuStreamWriter& w) { w.WritePicture(AsBitmap(picture)); });  // an earlier picture
    codec.failEncode = true;
    EXPECT_EQ(WriteToFake([&](mvuStreamWriter& w) { w.WritePicture(AsBitmap(picture)); }), (Bytes{0, 0, 0, 0}));
  }
  // No codec installed at all.
  EXPECT_EQ(WriteToFake([&](mvuStreamWriter& w) { w.WritePicture(AsBitmap(picture)); }), (Bytes{0, 0, 0, 0}));
}

// A run writes the bytes value-by-value writing gives, whatever the stream's manners: from the first
// value on (while the writer still sends values one by one), across block ends, with strings larger than
// a block, before and after plain values of the same writer, and on a stream that fails part way.
TEST(mvuStreamWriter, RunWritesTheBytesOfValueByValue) {
  const CString longText(std::u16string(40000, u'x').c_str());
  auto values = [&](auto& out, int from, int to) {
    for (int i = from; i < to; ++i) {
      out << i << i * 0.25 << (i % 3 == 0);
      if (i % 7 == 0) out << CString(std::u16string(static_cast<size_t>(i % 50), u'a').c_str());
      if (i == 1500) out << longText;
    }
  };
  auto byValue = [&](mvuStreamWriter& w) {
    values(w, 0, 3000);
    w << -1;
    values(w, 3000, 3100);
  };
  auto byRun = [&](mvuStreamWriter& w) {
    {
      mvuStreamWriter::Run run(w);
      values(run, 0, 3000);
    }
    w << -1;
    mvuStreamWriter::Run run(w);
    values(run, 3000, 3100);
  };
  struct Case {
    const char* name;
    ULONG maxChunk;
    size_t failWriteAt;
  } cases[] = {{"whole writes", 0, SIZE_MAX}, {"short writes", 3, SIZE_MAX}, {"fails inside a block", 0, 70000}};
  for (const Case& c : cases) {
    FakeArchiveStream expected, actual;
    expected.maxChunk = actual.maxChunk = c.maxChunk;
    expected.failWriteAt = actual.failWriteAt = c.failWriteAt;
    {
      mvuStreamWriter w(&expected);
      byValue(w);
    }
    {
      mvuStreamWriter w(&actual);
      byRun(w);
    }
    EXPECT_GT(expected.bytes.size(), 60000u) << c.name;
    EXPECT_TRUE(expected.bytes == actual.bytes) << c.name;
    EXPECT_EQ(actual.refs, 1u) << c.name;
  }
  // A writer without a stream: a run writes nothing and leaves nothing behind.
  mvuStreamWriter none(nullptr);
  mvuStreamWriter::Run run(none);
  values(run, 0, 10);
  EXPECT_FALSE(none.Flush());
}

// A memory stream takes the values in its own storage, through a window, not as copies of the block:
// the bytes are those any other stream is sent, over several windows, with values and a string longer
// than a block across their ends, an answering write (which closes the window) and a run in between,
// and whatever the storage held before (spare room of a shrink, old bytes after a seek back, a gap).
TEST(mvuStreamWriter, WritesAMemoryStreamInPlaceTheBytesAnyStreamIsSent) {
  const CString longText(std::u16string(40000, u'x').c_str());
  auto write = [&](mvuStreamWriter& w) {
    for (int i = 0; i < 20000; ++i) {
      w << i << i * 0.25 << (i % 3 == 0);
      if (i % 7 == 0) w << CString(std::u16string(static_cast<size_t>(i % 50), u'a').c_str());
      if (i == 9000) w << longText;
      if (i == 12000) {
        EXPECT_TRUE(w.WriteInt(-7));
      }
    }
    mvuStreamWriter::Run run(w);
    for (int i = 0; i < 5000; ++i) run << i << longText.Left(i % 40);
  };
  FakeArchiveStream other;
  {
    mvuStreamWriter w(&other);
    write(w);
  }
  const Bytes& sent = other.bytes;
  ASSERT_GT(sent.size(), 5u * 0x10000);

  const Bytes junk(sent.size() + 1000, 0xEE);
  struct Case {
    const char* name;
    Bytes before;
    LONGLONG position;
    size_t expectedSize;
  } cases[] = {
      {"empty stream", {}, 0, sent.size()},
      {"seek back into longer bytes", junk, 100, junk.size()},
      {"seek past the end", Bytes(10, 0xEE), 20, 20 + sent.size()},
  };
  for (const Case& c : cases) {
    CComPtr<MemoryStream> stream = MemoryStream::Create(c.before.data(), c.before.size());
    LARGE_INTEGER at{};
    at.QuadPart = c.position;
    stream->Seek(at, STREAM_SEEK_SET, nullptr);
    {
      mvuStreamWriter w(stream);
      write(w);
    }
    Bytes expected = c.before;
    expected.resize(c.expectedSize, 0);
    std::copy(sent.begin(), sent.end(), expected.begin() + c.position);
    EXPECT_TRUE(stream->Bytes() == expected) << c.name;
    EXPECT_EQ(static_cast<ULONGLONG>(c.position) + sent.size(), stream->Position()) << c.name;
  }

  // Spare room left by a shrink holds old bytes and is written over unfilled; the stream ends with the
  // values.
  CComPtr<MemoryStream> reused = MemoryStream::Create(junk.data(), junk.size());
  reused->SetSize(ULARGE_INTEGER{});
  {
    mvuStreamWriter w(reused);
    write(w);
  }
  EXPECT_TRUE(reused->Bytes() == sent);

  // A stream read in place takes no values, and the writer says so.
  CComPtr<MemoryStream> pinned = MemoryStream::Create(junk.data(), 10);
  CComPtr<IStream> reader;
  ASSERT_EQ(S_OK, pinned->Clone(&reader));
  const uint8_t* data = nullptr;
  ULONG size = 0;
  ASSERT_EQ(S_OK, BeginMemoryStreamRead(reader, &data, &size));
  {
    mvuStreamWriter w(pinned);
    for (int i = 0; i < 200; ++i) w << i;
    EXPECT_FALSE(w.Flush());
  }
  EXPECT_EQ(S_OK, EndMemoryStreamRead(reader, 0));
  EXPECT_EQ(10u, pinned->Bytes().size());
}
