// The picture of a body's nesting: the sheet, its margins and the parts of the stored layout drawn to scale
// into a frame, saved as JPEG files for the nesting dialogs, the reports and the baseline. The pictures only
// illustrate the counts the layout fixed; drawing errors stay in the graphics status and drawing goes on.
#include "SheetMetalNesting.h"

#include <algorithm>
#include <cmath>

#include "CostingAppBridgeInterface.h"
#include "EngineAccessors.h"
#include "WeldmentPrj.h"
#include "mvuImageHelpers.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "base/TempFiles.h"
#include "ui/draw/Gdiplus.h"

namespace Weldment {

namespace {

// Names the full-sheet and the last-sheet pictures start with.
constexpr UINT kNestingPictureText = 3538;
constexpr UINT kNestingLastSheetPictureText = 3578;

CString NestingPictureName(UINT id) {
  if (!PeekWeldmentPrj()) return CString();
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? mvuLoadString(bridge->GetEngineResourceModule(), id) : CString();
}

// A new unique JPEG file of the picture; empty when none could be written.
CString SaveNestingPicture(Gdiplus::Bitmap& picture, UINT nameText) {
  CLSID jpeg{};
  if (mvuGetEncoderClsid(u"image/jpeg", &jpeg) < 0) return CString();
  const CString file = mrv::CreateUniqueTempFile(u"jpg", NestingPictureName(nameText) + u"_");
  if (file.IsEmpty()) return CString();
  if (picture.Save(file.GetString(), &jpeg) != Gdiplus::Ok) {
    mvuDeleteFile(file);
    return CString();
  }
  if (WeldmentPrj* project = PeekWeldmentPrj()) project->AddTemporaryFile(file);
  return file;
}

void DrawNestedPart(Gdiplus::Graphics& graphics, double x, double y, double width, double height, double inset,
                    bool spaced) {
  Gdiplus::Pen outline(Gdiplus::Color(255, 0, 0, 0), 1.0f);
  if (spaced) outline.SetDashStyle(Gdiplus::DashStyleDash);
  // Rows run upwards from the block's corner, so the part lies above its y.
  graphics.DrawRectangle(&outline, static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y - height),
                         static_cast<Gdiplus::REAL>(width), static_cast<Gdiplus::REAL>(height));
  if (!spaced) return;
  Gdiplus::Pen part(Gdiplus::Color(255, 0, 0, 0), 1.0f);
  graphics.DrawRectangle(&part, static_cast<Gdiplus::REAL>(x + inset), static_cast<Gdiplus::REAL>(y - height + inset),
                         static_cast<Gdiplus::REAL>(width - 2 * inset), static_cast<Gdiplus::REAL>(height - 2 * inset));
}

}  // namespace

void SheetMetalNesting::DrawPreview(const RECT& frame, double spacing) {
  if (!m_body) return;
  const int width = static_cast<int>(frame.right - frame.left);
  const int height = static_cast<int>(frame.bottom - frame.top);
  double longSide = 0.0, shortSide = 0.0;
  TakeFootprint(spacing, longSide, shortSide);
  if (width <= 0 || height <= 0 || !(longSide > 0.0) || !(shortSide > 0.0)) return;
  SheetMetalNestingResult result = m_body->GetNestingResult();
  m_blocks = result.blocks;
  const int32_t onLastSheet = result.partsOnLastSheet;
  const bool lastSheet = onLastSheet > 0;

  Gdiplus::Bitmap full(width, height, PixelFormat64bppARGB);
  std::unique_ptr<Gdiplus::Bitmap> last(lastSheet ? new Gdiplus::Bitmap(width, height, PixelFormat64bppARGB) : nullptr);
  Gdiplus::Graphics fullGraphics(&full);
  fullGraphics.Clear(Gdiplus::Color(255, 255, 255, 255));
  std::unique_ptr<Gdiplus::Graphics> lastGraphics(last ? new Gdiplus::Graphics(last.get()) : nullptr);
  if (lastGraphics) lastGraphics->Clear(Gdiplus::Color(255, 255, 255, 255));

  // The smaller of the two scales: the mean of both would push a sheet whose shape differs from the
  // frame's past the frame's edges.
  const double k = 0.9 * std::min(height / shortSide, width / longSide);
  const int sheetWidth = static_cast<int>(std::trunc(longSide * k));
  const int sheetHeight = static_cast<int>(std::trunc(shortSide * k));
  const int x0 = (width - sheetWidth) / 2;
  const int y0 = (height - sheetHeight) / 2;
  const bool spaced = spacing > 0.0;
  const int64_t lot = std::max<int64_t>(m_body->GetLotSize(), 0);

  int64_t drawn = 0;
  for (const SheetMetalNestingBlock& block : m_blocks) {
    const bool turned = block.orientation == 1;
    const double partWide = k * (turned ? m_partWidth : m_partLength);
    const double partHigh = k * (turned ? m_partLength : m_partWidth);
    // The block's corner is the bottom of its first row on the sheet picture.
    const double left = x0 + k * block.x;
    const double bottom = y0 + k * block.y + partHigh;
    for (int32_t row = 0; row < block.rows && drawn < lot; ++row) {
      for (int32_t column = 0; column < block.columns && drawn < lot; ++column) {
        const double x = left + column * partWide;
        const double y = bottom - row * partHigh;
        DrawNestedPart(fullGraphics, x, y, partWide, partHigh, k * spacing, spaced);
        if (lastGraphics && drawn < onLastSheet) DrawNestedPart(*lastGraphics, x, y, partWide, partHigh, k * spacing, spaced);
        ++drawn;
      }
    }
  }

  Gdiplus::Pen margin(Gdiplus::Color(255, 255, 0, 0), 1.0f);
  margin.SetDashStyle(Gdiplus::DashStyleDash);
  Gdiplus::Pen sheet(Gdiplus::Color(255, 0, 0, 0), 1.0f);
  for (Gdiplus::Graphics* graphics : {&fullGraphics, lastGraphics.get()}) {
    if (!graphics) continue;
    if (m_marginY > 0.0) {
      const auto x = static_cast<Gdiplus::REAL>(x0 + k * m_marginY);
      graphics->DrawLine(&margin, x, static_cast<Gdiplus::REAL>(y0), x, static_cast<Gdiplus::REAL>(y0 + sheetHeight));
    }
    if (m_marginX > 0.0) {
      const auto y = static_cast<Gdiplus::REAL>(y0 + sheetHeight - k * m_marginX);
      graphics->DrawLine(&margin, static_cast<Gdiplus::REAL>(x0), y, static_cast<Gdiplus::REAL>(x0 + sheetWidth), y);
    }
    graphics->DrawRectangle(&sheet, x0, y0, sheetWidth, sheetHeight);
  }

  result = m_body->GetNestingResult();
  result.picturePath = SaveNestingPicture(full, kNestingPictureText);
  result.lastSheetPicturePath = last ? SaveNestingPicture(*last, kNestingLastSheetPictureText) : CString();
  m_body->SetNestingResult(result);
}

}  // namespace Weldment
