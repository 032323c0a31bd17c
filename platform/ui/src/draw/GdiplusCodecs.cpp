// GDI+ start-up and the list of image encoders and decoders (BMP, JPEG, PNG), found by MIME type.
#include <atomic>
#include <cstring>
#include <string>

#include "ui/draw/GdiplusTypes.h"

namespace Gdiplus {

namespace {

// One row of the codec table. Fill copies both GUIDs by value and each string into the caller's
// buffer, so callers never hold pointers into this table.
struct CodecText {
  GUID clsid;
  GUID format;
  const char16_t* name;
  const char16_t* description;
  const char16_t* extensions;
  const char16_t* mime;
};

const CodecText kCodecs[] = {
    {{0x557CF400, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}},
     {0xB96B3CAB, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}},
     u"Built-in BMP Codec", u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp"},
    {{0x557CF401, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}},
     {0xB96B3CAE, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}},
     u"Built-in JPEG Codec", u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg"},
    {{0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}},
     {0xB96B3CAF, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}},
     u"Built-in PNG Codec", u"PNG", u"*.PNG", u"image/png"},
};
// Follows the table, so a new row raises the count and the required size together.
constexpr UINT kCount = sizeof(kCodecs) / sizeof(kCodecs[0]);

// Length in UTF-16 units including the terminator: u"image/bmp" gives 9 + 1 = 10, and an empty
// string gives 1.
size_t Units(const char16_t* s) { return std::char_traits<char16_t>::length(s) + 1; }

// Must count the same strings that Fill writes, or Fill would run past the size it checked. The
// lone Units(u"") stands for the empty DllName, and the factor 2 turns units into bytes.
UINT TotalSize() {
  size_t bytes = sizeof(ImageCodecInfo) * kCount;
  for (auto& c : kCodecs)
    bytes += 2 * (Units(c.name) + Units(u"") + Units(c.description) + Units(c.extensions) + Units(c.mime));
  return static_cast<UINT>(bytes);
}

// The records, then the strings they point to, all in the caller's buffer as GDI+ lays them out.
Status Fill(UINT num, UINT size, ImageCodecInfo* out, DWORD flags) {
  // The count must match exactly, while a larger buffer is accepted. The check comes before the
  // first write, so a refused call leaves the buffer untouched.
  if (!out || num != kCount || size < TotalSize()) return InvalidParameter;
  // The text area starts right behind the last record.
  auto* text = reinterpret_cast<char16_t*>(reinterpret_cast<uint8_t*>(out) + sizeof(ImageCodecInfo) * kCount);
  // Copies a string with its terminator, returns where the copy starts and moves the write
  // position behind it.
  auto put = [&](const char16_t* s) {
    const char16_t* at = text;
    size_t n = Units(s);
    std::memcpy(text, s, n * 2);
    text += n;
    return at;
  };
  for (UINT i = 0; i < kCount; ++i) {
    ImageCodecInfo& info = out[i];
    // Fields that are not assigned below read as zero or null.
    std::memset(&info, 0, sizeof info);
    info.Clsid = kCodecs[i].clsid;
    info.FormatID = kCodecs[i].format;
    info.CodecName = put(kCodecs[i].name);
    info.DllName = put(u"");
    info.FormatDescription = put(kCodecs[i].description);
    info.FilenameExtension = put(kCodecs[i].extensions);
    info.MimeType = put(kCodecs[i].mime);
    info.Flags = flags;
    info.Version = 1;
  }
  return Ok;
}

// Starts at 1, so the first token handed out is not zero. Being atomic, it gives concurrent
// callers different tokens.
std::atomic<ULONG_PTR> g_nextToken{1};

}  // namespace

// Start-up prepares nothing for the other functions here; it checks the request and hands out a
// number.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
  if (!token || !input) return InvalidParameter;
  if (input->GdiplusVersion < 1 || input->GdiplusVersion > 2) return UnsupportedGdiplusVersion;
  if (output) *output = GdiplusStartupOutput{};
  *token = g_nextToken++;
  return Ok;
}

// Nothing to release, because GdiplusStartup acquires nothing but a token number.
void GdiplusShutdown(ULONG_PTR) {}

// First half of a two-step call: the caller allocates the returned number of bytes, then passes
// both values on to GetImageEncoders.
Status GetImageEncodersSize(UINT* numEncoders, UINT* size) {
  if (!numEncoders || !size) return InvalidParameter;
  *numEncoders = kCount;
  *size = TotalSize();
  return Ok;
}

Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders) {
  return Fill(numEncoders, size, encoders, 0x00010001 /* encoder, built-in */);
}

// The decoder list has the same rows and strings as the encoder list, so its size is the same;
// just the flags differ.
Status GetImageDecodersSize(UINT* numDecoders, UINT* size) { return GetImageEncodersSize(numDecoders, size); }

Status GetImageDecoders(UINT numDecoders, UINT size, ImageCodecInfo* decoders) {
  return Fill(numDecoders, size, decoders, 0x00010002 /* decoder, built-in */);
}

}  // namespace Gdiplus
