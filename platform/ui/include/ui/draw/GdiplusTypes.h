// GDI+ values: status codes, colours, points, sizes and rectangles, units and modes, pixel formats, the
// locked-bits record, codec descriptions and start-up records, in namespace Gdiplus as the calls spell them.
#pragma once

#include <cmath>

#include "base/WinTypes.h"
#include "com/Unknown.h"
#include "ui/draw/WinGdi.h"

namespace Gdiplus {

typedef float REAL;
// Alpha sits in the top byte and blue in the lowest, so on a little-endian machine a value lies in
// memory as the bytes B, G, R, A.
typedef DWORD ARGB;
typedef INT PixelFormat;

// Ok is zero, so a Status used as a condition is true on failure.
enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20
};

// --- Pixel formats ---
#define PixelFormatIndexed 0x00010000
#define PixelFormatGDI 0x00020000
#define PixelFormatAlpha 0x00040000
#define PixelFormatPAlpha 0x00080000
#define PixelFormatExtended 0x00100000
#define PixelFormatCanonical 0x00200000
#define PixelFormatUndefined 0
#define PixelFormatDontCare 0
// The low byte tells formats apart, the next byte holds the bits per pixel and the flags start at
// bit 16. Here that is 8 | 0x1800 | 0x20000 = 0x21808.
#define PixelFormat24bppRGB (8 | (24 << 8) | PixelFormatGDI)
#define PixelFormat32bppRGB (9 | (32 << 8) | PixelFormatGDI)
#define PixelFormat32bppARGB (10 | (32 << 8) | PixelFormatAlpha | PixelFormatGDI | PixelFormatCanonical)
// In the premultiplied layout the colour channels are already scaled by alpha: full red at alpha
// 128 is stored with red 128, not 255.
#define PixelFormat32bppPARGB (11 | (32 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatGDI)
#define PixelFormat64bppARGB (13 | (64 << 8) | PixelFormatAlpha | PixelFormatCanonical | PixelFormatExtended)
// The mask drops the flag bits that the shift brings down: 0x26200A (32bppARGB) gives 0x2620, then
// 0x20 = 32. The answer is in bits, so divide by 8 for bytes per pixel; PixelFormatUndefined gives
// 0.
inline UINT GetPixelFormatSize(PixelFormat format) { return (format >> 8) & 0xFF; }

// Each byte is widened to ARGB before its shift; a plain BYTE would be promoted to signed int, and
// 255 << 24 does not fit there.
inline ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
  return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
}

// A colour 0xAARRGGBB. COLORREF (0x00BBGGRR) converts by swapping the red and blue bytes.
class PLATFORM_API Color {
 public:
  // The fixed unsigned type keeps values with the top bit set from turning negative and lets a
  // constant convert straight to Color.
  enum : ARGB {
    Black = 0xFF000000,
    White = 0xFFFFFFFF,
    Red = 0xFFFF0000,
    Green = 0xFF008000,
    Blue = 0xFF0000FF,
    Yellow = 0xFFFFFF00,
    Gray = 0xFF808080,
    // As in the web colour names, DarkGray (A9) is lighter than Gray (80), and Green is half
    // intensity, not 00FF00.
    DarkGray = 0xFFA9A9A9,
    LightGray = 0xFFD3D3D3,
    LightGreen = 0xFF90EE90,
    LightSkyBlue = 0xFF87CEFA,
    // White with alpha 0: code that ignores alpha, such as ToCOLORREF, sees white.
    Transparent = 0x00FFFFFF
  };
  enum { AlphaShift = 24, RedShift = 16, GreenShift = 8, BlueShift = 0 };

  // The default is opaque black, not transparent.
  Color() : argb_(Black) {}
  Color(BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(255, r, g, b)) {}
  Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(a, r, g, b)) {}
  // Implicit, so plain numbers and the constants above convert. COLORREF is the same DWORD type
  // and compiles here too, but would be read as ARGB: RGB(255, 0, 0) is 0x000000FF, which means
  // blue with alpha 0. Use SetFromCOLORREF for those.
  Color(ARGB argb) : argb_(argb) {}

  // The getters shift and let the BYTE cast drop the higher bits: for 0x80FF4020 alpha is 0x80 and
  // red is 0xFF.
  BYTE GetA() const { return BYTE(argb_ >> 24); }
  BYTE GetAlpha() const { return GetA(); }
  BYTE GetR() const { return BYTE(argb_ >> 16); }
  BYTE GetRed() const { return GetR(); }
  BYTE GetG() const { return BYTE(argb_ >> 8); }
  BYTE GetGreen() const { return GetG(); }
  BYTE GetB() const { return BYTE(argb_); }
  BYTE GetBlue() const { return GetB(); }
  ARGB GetValue() const { return argb_; }
  void SetValue(ARGB argb) { argb_ = argb; }
  // A COLORREF carries no alpha, so the result is made opaque: RGB(0, 128, 255) = 0x00FF8000
  // becomes 0xFF0080FF.
  void SetFromCOLORREF(COLORREF rgb) { argb_ = MakeARGB(255, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)); }
  // Alpha is dropped without blending, so a half-transparent colour sent through COLORREF and back
  // returns opaque.
  COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }
  // The Gdiplus:: prefix is needed: without it the name would find this member again and recurse
  // without end.
  static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) { return Gdiplus::MakeARGB(a, r, g, b); }

 private:
  ARGB argb_;
};

class PLATFORM_API Point {
 public:
  Point() : X(0), Y(0) {}
  Point(INT x, INT y) : X(x), Y(y) {}
  INT X, Y;
};

class PLATFORM_API PointF {
 public:
  PointF() : X(0), Y(0) {}
  PointF(REAL x, REAL y) : X(x), Y(y) {}
  REAL X, Y;
};

class PLATFORM_API Size {
 public:
  Size() : Width(0), Height(0) {}
  Size(INT w, INT h) : Width(w), Height(h) {}
  INT Width, Height;
};

class PLATFORM_API SizeF {
 public:
  SizeF() : Width(0), Height(0) {}
  SizeF(REAL w, REAL h) : Width(w), Height(h) {}
  REAL Width, Height;
};

// Holds an origin and an extent, whereas a RECT holds edges: the RECT 10, 20, 110, 70 is Rect(10,
// 20, 100, 50).
class PLATFORM_API Rect {
 public:
  Rect() : X(0), Y(0), Width(0), Height(0) {}
  Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
  INT GetLeft() const { return X; }
  INT GetTop() const { return Y; }
  // One past the last column: X = 10 and Width = 5 give 15, while Contains accepts 10 to 14.
  INT GetRight() const { return X + Width; }
  INT GetBottom() const { return Y + Height; }
  BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
  // Left and top edges are inside, right and bottom are outside, so adjoining rectangles never
  // share a point. A zero or negative extent contains nothing.
  BOOL Contains(INT x, INT y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
  INT X, Y, Width, Height;
};

class PLATFORM_API RectF {
 public:
  RectF() : X(0), Y(0), Width(0), Height(0) {}
  RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
  REAL GetLeft() const { return X; }
  REAL GetTop() const { return Y; }
  REAL GetRight() const { return X + Width; }
  REAL GetBottom() const { return Y + Height; }
  BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
  REAL X, Y, Width, Height;
};

enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3, UnitInch = 4, UnitDocument = 5, UnitMillimeter = 6 };
// Values are bits: bold italic is 1 | 2 = 3. Bold underlined is 5, which has no name and needs a
// cast back to FontStyle.
enum FontStyle {
  FontStyleRegular = 0,
  FontStyleBold = 1,
  FontStyleItalic = 2,
  FontStyleBoldItalic = 3,
  FontStyleUnderline = 4,
  FontStyleStrikeout = 8
};
enum SmoothingMode {
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4
};
enum TextRenderingHint {
  TextRenderingHintSystemDefault = 0,
  TextRenderingHintSingleBitPerPixelGridFit = 1,
  TextRenderingHintSingleBitPerPixel = 2,
  TextRenderingHintAntiAliasGridFit = 3,
  TextRenderingHintAntiAlias = 4,
  TextRenderingHintClearTypeGridFit = 5
};
enum InterpolationMode {
  InterpolationModeInvalid = -1,
  InterpolationModeDefault = 0,
  InterpolationModeLowQuality = 1,
  InterpolationModeHighQuality = 2,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7
};
enum WrapMode { WrapModeTile = 0, WrapModeTileFlipX = 1, WrapModeTileFlipY = 2, WrapModeTileFlipXY = 3, WrapModeClamp = 4 };
enum LinearGradientMode {
  LinearGradientModeHorizontal = 0,
  LinearGradientModeVertical = 1,
  LinearGradientModeForwardDiagonal = 2,
  LinearGradientModeBackwardDiagonal = 3
};
enum DashStyle { DashStyleSolid = 0, DashStyleDash = 1, DashStyleDot = 2, DashStyleDashDot = 3, DashStyleDashDotDot = 4, DashStyleCustom = 5 };
enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };
enum BrushType { BrushTypeSolidColor = 0, BrushTypeHatchFill = 1, BrushTypeTextureFill = 2, BrushTypePathGradient = 3, BrushTypeLinearGradient = 4 };
enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };
enum StringTrimming {
  StringTrimmingNone = 0,
  StringTrimmingCharacter = 1,
  StringTrimmingWord = 2,
  StringTrimmingEllipsisCharacter = 3,
  StringTrimmingEllipsisWord = 4,
  StringTrimmingEllipsisPath = 5
};
enum StringFormatFlags {
  StringFormatFlagsDirectionRightToLeft = 0x00000001,
  StringFormatFlagsDirectionVertical = 0x00000002,
  StringFormatFlagsNoFitBlackBox = 0x00000004,
  StringFormatFlagsDisplayFormatControl = 0x00000020,
  StringFormatFlagsNoFontFallback = 0x00000400,
  StringFormatFlagsMeasureTrailingSpaces = 0x00000800,
  StringFormatFlagsNoWrap = 0x00001000,
  StringFormatFlagsLineLimit = 0x00002000,
  StringFormatFlagsNoClip = 0x00004000
};
enum ImageType { ImageTypeUnknown = 0, ImageTypeBitmap = 1, ImageTypeMetafile = 2 };
// Bits that LockBits takes as a UINT, so read and write together, 1 | 2 = 3, pass without a cast.
enum ImageLockMode { ImageLockModeRead = 1, ImageLockModeWrite = 2, ImageLockModeUserInputBuf = 4 };
enum EncoderParameterValueType { EncoderParameterValueTypeByte = 1, EncoderParameterValueTypeLong = 4 };

class PLATFORM_API BitmapData {
 public:
  UINT Width = 0;
  UINT Height = 0;
  // Bytes from one row to the next, padding included: five 24-bit pixels take 15 bytes but step by
  // 16. Find row y at Scan0 plus y * Stride, counted in bytes, never from the width alone.
  INT Stride = 0;
  // The member has the same name as its type, hence the qualified spelling.
  Gdiplus::PixelFormat PixelFormat = 0;
  void* Scan0 = nullptr;
  UINT_PTR Reserved = 0;
};

struct ImageCodecInfo {
  // This is the id that Image::Save expects; FormatID is a separate GUID and does not select an
  // encoder.
  CLSID Clsid;
  GUID FormatID;
  const WCHAR* CodecName;
  const WCHAR* DllName;
  const WCHAR* FormatDescription;
  const WCHAR* FilenameExtension;
  const WCHAR* MimeType;
  DWORD Flags;
  DWORD Version;
  DWORD SigCount;
  DWORD SigSize;
  const BYTE* SigPattern;
  const BYTE* SigMask;
};

struct EncoderParameter {
  GUID Guid;
  ULONG NumberOfValues;
  ULONG Type;
  // Points at NumberOfValues items of the kind given by Type. The memory stays the caller's and
  // must live until the save returns.
  void* Value;
};

struct EncoderParameters {
  UINT Count;
  // Room for one parameter. For more, allocate the struct plus (Count - 1) further
  // EncoderParameter entries.
  EncoderParameter Parameter[1];
};

// The quality parameter of the JPEG encoder (a LONG 0..100).
PLATFORM_API extern const GUID EncoderQuality;

struct GdiplusStartupInput {
  uint32_t GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};

struct GdiplusStartupOutput {
  void* NotificationHook = nullptr;
  void* NotificationUnhook = nullptr;
};

// Start-up always succeeds here; the token is non-zero and is what shutdown takes back.
PLATFORM_API Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
// Destroy GDI+ objects before this call; one still in scope would run its destructor after
// shutdown.
PLATFORM_API void GdiplusShutdown(ULONG_PTR token);
// The encoders (BMP, JPEG, PNG): numEncoders and the byte size of the array plus its strings.
PLATFORM_API Status GetImageEncodersSize(UINT* numEncoders, UINT* size);
// Call GetImageEncodersSize first, allocate size bytes rather than numEncoders *
// sizeof(ImageCodecInfo), and pass both numbers back. Keep the block while its strings are in use.
PLATFORM_API Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);
// Decoders have their own count and size; do not reuse those of the encoders.
PLATFORM_API Status GetImageDecodersSize(UINT* numDecoders, UINT* size);
PLATFORM_API Status GetImageDecoders(UINT numDecoders, UINT size, ImageCodecInfo* decoders);

}  // namespace Gdiplus
