// An icon of a language module as a window icon.
#include "mteModuleIcon.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "com/Stream.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/GdiplusImage.h"
#include "ui/res/ResourceDefs.h"
#include "ui/res/Resources.h"

namespace Weldment {

namespace {

// Turns an icon group resource that holds a whole icon file into a window icon. mteLoadModuleIcon
// walks the entry table with the two little-endian readers, keeps the widest entry whose data
// begins with the PNG signature, and passes those bytes through a memory stream to GDI+ for
// decoding. Each step that fails ends in a null return.
uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

HICON mteLoadModuleIcon(HINSTANCE module, UINT id) {
  if (!module) return nullptr;
  HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), RT_GROUP_ICON);
  if (!found) return nullptr;
  HGLOBAL loaded = ::LoadResource(module, found);
  const auto* bytes = static_cast<const uint8_t*>(loaded ? ::LockResource(loaded) : nullptr);
  const size_t size = ::SizeofResource(module, found);
  // The icon file: a 6-byte header (0, type 1, count), then 16-byte entries (width, height, ..., size at
  // 8, offset at 12); every entry is checked against the file's size before it is read.
  if (!bytes || size < 6 || ReadU16(bytes) != 0 || ReadU16(bytes + 2) != 1) return nullptr;
  const size_t count = ReadU16(bytes + 4);
  // The count comes from 16 bits, so the product cannot overflow; two entries, for example, need 6
  // + 32 = 38 bytes.
  if (6 + count * 16 > size) return nullptr;
  static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const uint8_t* best = nullptr;
  size_t bestSize = 0;
  int bestWidth = -1;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = bytes + 6 + i * 16;
    // The format stores a width of 256 as 0, because a byte ends at 255.
    const int width = entry[0] == 0 ? 256 : entry[0];
    const size_t length = ReadU32(entry + 8);
    const size_t offset = ReadU32(entry + 12);
    // Testing the offset first keeps size - offset from wrapping, and no sum is formed that could
    // overflow. With size 1000, offset 900 and length 200, 200 > 100 drops the entry.
    if (offset > size || length > size - offset || length < sizeof kPngSignature) continue;
    if (std::memcmp(bytes + offset, kPngSignature, sizeof kPngSignature) != 0) continue;
    // The comparison is strict, so the first of two equally wide images is kept.
    if (width > bestWidth) {
      best = bytes + offset;
      bestSize = length;
      bestWidth = width;
    }
  }
  if (!best) return nullptr;
  IStream* stream = nullptr;
  if (FAILED(CreateMemoryStream(best, static_cast<DWORD>(bestSize), &stream)) || !stream) return nullptr;
  std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(stream));
  // Released before the result is tested, so the failure return below cannot leak this reference.
  stream->Release();
  HICON icon = nullptr;
  if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok || bitmap->GetHICON(&icon) != Gdiplus::Ok) return nullptr;
  return icon;
}

}  // namespace Weldment
