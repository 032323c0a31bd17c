// Text output and measurement on a DC: TextOut, ExtTextOut, DrawText, extents and metrics.
#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cstring>

#include "GdiObjects.h"
#include "Painter.h"
#include "TextEngine.h"
#include "TextLayout.h"
#include "ui/draw/SolidFills.h"

using namespace mrv::ui::draw;

namespace {

// Draws and measures UTF-16 text on a DC, and fills solid rectangles with the same code an opaque
// text call uses. The drawing calls work out text positions, add the viewport origin, and hand the
// placed lines to PaintLines, which clips, paints backgrounds and puts down the glyphs. While the
// DC is recording, they also log the call with its device rectangle. Drawing runs under the GDI
// lock and reads font, colours and background mode from the DC state. The measuring calls ask
// TextEngine about the same DC font, so measured sizes match what drawing uses.
std::u16string_view TextOf(LPCWSTR text, int count) {
  if (!text) return {};
  if (count < 0) return std::u16string_view(text);
  return std::u16string_view(text, static_cast<size_t>(count));
}

// Device coordinates of a line's top left corner. The line is only borrowed, so the TextLine, or
// the vector holding it, must stay put until PaintLines returns.
struct Placed {
  int x;
  int y;
  const TextLine* line;
};

// Draws lines in the text colour, each over its background cell when the mode is OPAQUE.
void PaintLines(DeviceContext& dc, const std::vector<Placed>& lines, const RECT* clipTo, int lineHeight) {
  LOGFONTW font = DCFont(dc);
  auto bmp = DCBitmap(dc);
  // A memory DC or a plain window DC clips to one rectangle: each label then costs no region arithmetic.
  RECT box;
  // Stays empty on the one-rectangle path unless the mode is OPAQUE, since only the background
  // fill needs a region there.
  RegionData clip;
  std::vector<RECT> clipRects;
  if (DrawableRect(dc, *bmp, box)) {
    if (clipTo) {
      // Edges may come swapped, as a region made from them takes them.
      const RECT to{std::min(clipTo->left, clipTo->right), std::min(clipTo->top, clipTo->bottom),
                    std::max(clipTo->left, clipTo->right), std::max(clipTo->top, clipTo->bottom)};
      IntersectRect(&box, &box, &to);
    }
    // Nothing can show, so leave before any painting. The region path makes the same check below.
    if (IsRectEmpty(&box)) return;
    if (dc.s.bkMode == OPAQUE) clip = RegionData::FromRect(box.left, box.top, box.right, box.bottom);
  } else {
    clip = DrawableArea(dc, *bmp);
    if (clipTo)
      clip = RegionData::Combine(
          clip, RegionData::FromRect(clipTo->left, clipTo->top, clipTo->right, clipTo->bottom), RegionData::Op::And);
    if (clip.Empty()) return;
    box = clip.Box();
    clipRects = clip.Rects();
  }
  // Only the region path fills clipRects, and it has already returned for an empty clip, so an
  // empty vector means that box alone is the clip.
  const bool oneRect = clipRects.empty();
  const RECT* rects = oneRect ? &box : clipRects.data();
  const size_t rectCount = oneRect ? 1 : clipRects.size();
  // Backgrounds of all lines go down before any glyph. Filling line by line would let a later cell
  // cover parts of the previous line's glyphs that reach into it.
  if (dc.s.bkMode == OPAQUE) {
    Painter p(dc);
    RegionData cells;
    for (auto& l : lines)
      cells = RegionData::Combine(cells, RegionData::FromRect(l.x, l.y, l.x + l.line->width, l.y + lineHeight),
                                  RegionData::Op::Or);
    p.FillRegion(RegionData::Combine(cells, clip, RegionData::Op::And), ToPixel(dc.s.bkColor), R2_COPYPEN);
  }
  // The glyphs may be written straight to the pixels, so the bitmap is flushed first, after the
  // background fill, and marked dirty at the end. Keep both calls around the loop.
  bmp->Flush();
  COLORREF c = dc.s.textColor;
  double red = GetRValue(c) / 255.0, green = GetGValue(c) / 255.0, blue = GetBValue(c) / 255.0;
  // Lines drawn before go through their kept coverage straight onto the pixels; the rest through Cairo,
  // whose context is made only when one needs it.
  pixman_image_t* target = bmp->PixmanView();
  cairo_t* cr = nullptr;
  for (auto& l : lines) {
    // An index outside the text, negative ones included, means no underline.
    bool hasUnderline = l.line->underline >= 0 && l.line->underline < static_cast<int>(l.line->text.size());
    // Cairo takes over when there is no pixman view, when DrawKept declines the line, or when an
    // underline is due. The last case guarantees that cr exists when the underline is drawn below.
    if (!target || hasUnderline ||
        !TextEngine::DrawKept(target, rects, rectCount, font, l.x, l.y, l.line->text, ToPixel(c))) {
      if (!cr) {
        cr = cairo_create(bmp->surface);
        // A single rectangle that covers the whole bitmap needs no Cairo clip. Any other shape is
        // added rectangle by rectangle and set once, and it then holds for all later lines drawn
        // with this context.
        if ((!oneRect && clip.Kind() != SIMPLEREGION) || box.left > 0 || box.top > 0 || box.right < bmp->width ||
            box.bottom < bmp->height) {
          for (size_t i = 0; i < rectCount; ++i)
            cairo_rectangle(cr, rects[i].left, rects[i].top, rects[i].right - rects[i].left,
                            rects[i].bottom - rects[i].top);
          cairo_clip(cr);
        }
      }
      TextEngine::Draw(cr, font, l.x, l.y, l.line->text, red, green, blue, 1.0);
    }
    if (hasUnderline) {
      // The prefix underline under the character an "&" marked.
      std::u16string_view t = l.line->text;
      // The underline spans the difference between two prefix widths. For index 2 in "Save" it
      // runs from the width of "Sa" to the width of "Sav".
      int x0 = TextEngine::Width(font, t.substr(0, l.line->underline));
      int x1 = TextEngine::Width(font, t.substr(0, l.line->underline + 1));
      cairo_set_source_rgb(cr, red, green, blue);
      cairo_rectangle(cr, l.x + x0, l.y + TextEngine::Metrics(font).ascent + 1, x1 - x0, 1);
      cairo_fill(cr);
    }
  }
  if (cr) cairo_destroy(cr);
  bmp->MarkDirty();
}

// An opaque rectangle in device coordinates. It may come with its edges swapped (MFC's Draw3dRect passes
// negative extents).
RECT DeviceRect(const DeviceContext& dc, const RECT& rect) {
  // Order the edges first, then shift: left 50 and right 10 with a viewport origin of 5 become 15
  // to 55.
  RECT device{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
              std::max(rect.top, rect.bottom)};
  OffsetRect(&device, dc.s.viewportOrg.x, dc.s.viewportOrg.y);
  return device;
}

// `device` filled in `color` as an opaque ExtTextOut fills it, recorded as `op` with the text drawn over it.
void FillOpaque(DeviceContext& dc, Painter& painter, const RECT& device, COLORREF color, const char* op,
                std::u16string_view text) {
  // The call is built only while recording, so normal painting doesn't copy the text. Both colour
  // fields hold the fill colour, even when text accompanies the fill.
  if (dc.recording) {
    auto c = MakeCall(dc, op, device);
    c.bkColor = c.color = color;
    c.text = std::u16string(text);
    Record(dc, std::move(c));
  }
  painter.FillRect(device.left, device.top, device.right, device.bottom, ToPixel(color), R2_COPYPEN);
}

void RecordText(DeviceContext& dc, const char* op, RECT device, std::u16string text, UINT flags) {
  if (!dc.recording) return;
  auto c = MakeCall(dc, op, device);
  c.text = std::move(text);
  c.color = dc.s.textColor;
  c.flags = flags;
  Record(dc, std::move(c));
}

}  // namespace

// Fills first, then draws the text over the fill. Empty text still succeeds, which makes an
// ETO_OPAQUE call without text a plain rectangle fill.
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
  (void)dx;
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  std::u16string_view t = TextOf(text, static_cast<int>(count));
  POINT o = dc->s.viewportOrg;
  const RECT device = rect ? DeviceRect(*dc, *rect) : RECT{};
  if ((options & ETO_OPAQUE) && rect) {
    Painter p(*dc);
    // The recorded name tells a bare fill from a fill with text. With text, this one record stands
    // for the whole call, so the "TextOut" record further down is skipped.
    FillOpaque(*dc, p, device, dc->s.bkColor, t.empty() ? "FillSolidRect" : "ExtTextOut", t);
  }
  if (t.empty()) return TRUE;
  LOGFONTW font = DCFont(*dc);
  TextLine line;
  line.text = std::u16string(t);
  line.width = TextEngine::Width(font, t);
  int height = TextEngine::Metrics(font).height;
  RECT cell{x + o.x, y + o.y, x + o.x + line.width, y + o.y + height};
  if (!(options & ETO_OPAQUE) || !rect) RecordText(*dc, "TextOut", cell, line.text, options);
  // The rectangle was painted already; the text goes over it without a second background.
  int mode = dc->s.bkMode;
  if (options & ETO_OPAQUE) dc->s.bkMode = TRANSPARENT;
  PaintLines(*dc, {Placed{cell.left, cell.top, &line}}, (options & ETO_CLIPPED) && rect ? &device : nullptr, height);
  // PaintLines reads the mode from the DC, so the caller's mode has to be put back once it
  // returns.
  dc->s.bkMode = mode;
  return TRUE;
}

// One lock and one Painter serve the whole batch. Fills are painted in array order, so a later one
// covers an earlier one where they overlap. The DC's background colour is neither used nor
// changed.
BOOL mrv::ui::draw::FillSolidRects(HDC hdc, const SolidFill* fills, size_t count) {
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  if (count == 0) return TRUE;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  Painter p(*dc);
  for (size_t i = 0; i < count; ++i)
    FillOpaque(*dc, p, DeviceRect(*dc, fills[i].rect), fills[i].color, "FillSolidRect", {});
  return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
  // Refused here because TextOf takes a negative count to mean text up to the terminator.
  if (count < 0) return FALSE;
  return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

// Lays the text out once, then either reports its size through the rectangle (DT_CALCRECT) or
// places and paints the lines. Returns 0 on bad arguments.
int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  auto dc = FindDC(hdc);
  if (!dc || !rect || (!text && count != 0)) return 0;
  std::u16string_view t = TextOf(text, count);
  LOGFONTW font = DCFont(*dc);
  int width = rect->right - rect->left;
  // Measuring without word breaks ignores the rectangle's width: DT_CALCRECT with DT_END_ELLIPSIS
  // reports the full text, while DT_CALCRECT with DT_WORDBREAK on a 40 wide rectangle wraps at 40.
  bool limit = (format & (DT_WORDBREAK | DT_END_ELLIPSIS)) && !(format & DT_CALCRECT && !(format & DT_WORDBREAK));
  // -1 stands for no limit, so an inverted rectangle's negative width is raised to 0 to keep it
  // from being taken for that.
  TextBlock block = LayoutText(t, format, limit ? std::max(width, 0) : -1, font);
  int height = block.Height();
  if (format & DT_SINGLELINE) height = block.lineHeight;

  if (format & DT_CALCRECT) {
    // The rectangle grows or shrinks to the text; its left and top stay.
    rect->right = rect->left + block.width;
    rect->bottom = rect->top + height;
    return height;
  }

  int top = rect->top;
  if (format & DT_SINGLELINE) {
    int space = rect->bottom - rect->top;
    // Space 30 and height 16 start the text 7 below the top. Text taller than the rectangle gets a
    // negative offset and sticks out at both ends.
    if (format & DT_VCENTER) top = rect->top + (space - height) / 2;
    else if (format & DT_BOTTOM) top = rect->bottom - height;
  }
  POINT o = dc->s.viewportOrg;
  std::vector<Placed> placed;
  for (size_t i = 0; i < block.lines.size(); ++i) {
    const TextLine& line = block.lines[i];
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (width - line.width) / 2;
    else if (format & DT_RIGHT) x = rect->right - line.width;
    placed.push_back(Placed{x + o.x, top + static_cast<int>(i) * block.lineHeight + o.y, &line});
  }
  RECT device = *rect;
  OffsetRect(&device, o.x, o.y);
  // Checked here as well as in RecordText, to avoid joining the lines when nobody records them.
  if (dc->recording) {
    std::u16string all;
    for (size_t i = 0; i < block.lines.size(); ++i) {
      if (i) all += u"\n";
      all += block.lines[i].text;
    }
    RecordText(*dc, "DrawText", device, std::move(all), format);
  }
  PaintLines(*dc, placed, (format & DT_NOCLIP) ? nullptr : &device, block.lineHeight);
  // For these alignments the result is the distance from the rectangle's top to the text's bottom:
  // offset 7 plus height 16 gives 23.
  if (format & (DT_VCENTER | DT_BOTTOM) && format & DT_SINGLELINE) return top - rect->top + height;
  return height;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
  auto dc = FindDC(hdc);
  // Null text is accepted with a count of 0, which gives width 0 and the full font height.
  if (!dc || !size || count < 0 || (!text && count > 0)) return FALSE;
  LOGFONTW font = DCFont(*dc);
  size->cx = TextEngine::Width(font, TextOf(text, count));
  size->cy = TextEngine::Metrics(font).height;
  return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW metrics) {
  auto dc = FindDC(hdc);
  if (!dc || !metrics) return FALSE;
  LOGFONTW font = DCFont(*dc);
  FontMetrics m = TextEngine::Metrics(font);
  // Fields not assigned below stay zero.
  std::memset(metrics, 0, sizeof(TEXTMETRICW));
  metrics->tmHeight = m.height;
  metrics->tmAscent = m.ascent;
  metrics->tmDescent = m.descent;
  metrics->tmInternalLeading = m.internalLeading;
  metrics->tmExternalLeading = 0;
  metrics->tmAveCharWidth = m.aveCharWidth;
  metrics->tmMaxCharWidth = m.maxCharWidth;
  // A weight of 0 in a LOGFONT means "don't care", so the normal weight is reported instead.
  metrics->tmWeight = font.lfWeight == 0 ? FW_NORMAL : font.lfWeight;
  metrics->tmDigitizedAspectX = 96;
  metrics->tmDigitizedAspectY = 96;
  metrics->tmFirstChar = 0x20;
  metrics->tmLastChar = 0xFFFC;
  metrics->tmDefaultChar = 0x1F;
  metrics->tmBreakChar = 0x20;
  metrics->tmItalic = font.lfItalic;
  metrics->tmUnderlined = font.lfUnderline;
  metrics->tmStruckOut = font.lfStrikeOut;
  // On Windows the "fixed pitch" bit means variable pitch.
  metrics->tmPitchAndFamily = TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE | FF_SWISS;
  metrics->tmCharSet = font.lfCharSet;
  return TRUE;
}

int GetTextFaceW(HDC hdc, int count, LPWSTR face) {
  auto dc = FindDC(hdc);
  if (!dc) return 0;
  LOGFONTW font = DCFont(*dc);
  // The name may fill the whole array without a terminator, so the scan also stops at LF_FACESIZE.
  int len = 0;
  while (len < LF_FACESIZE && font.lfFaceName[len]) ++len;
  // Without a buffer the answer is the size needed, terminator included, whatever count says.
  if (!face) return len + 1;
  if (count <= 0) return 0;
  // One place is kept for the terminator: "Arial" with count 4 gives "Ari" and returns 4.
  int n = std::min(len, count - 1);
  std::copy(font.lfFaceName, font.lfFaceName + n, face);
  face[n] = u'\0';
  return n + 1;
}
