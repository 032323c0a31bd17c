// The two pictures every cost report shows beside its totals.
#include "ReportPictures.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "CostReportBase.h"
#include "EngineAccessors.h"
#include "GetUiFaceName.h"
#include "UnitSystemInterface.h"
#include "WeldmentPrj.h"
#include "mvuImageHelpers.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "base/Path.h"
#include "ui/draw/Gdiplus.h"

namespace Weldment {

namespace {

constexpr UINT kCurrentLabelText = 3048;
constexpr UINT kBaselineLabelText = 3049;
constexpr UINT kReferenceLabelText = 3050;

// The one setting shared by SetReportImageFolder and ArrowImagePath. As a function-local static it
// is constructed on first use, so it can be set even while other static objects are still being
// initialised.
CString& ImageFolderSetting() {
  static CString folder;
  return folder;
}

// An explicitly set folder goes before the plug-in module's own. With neither, the path is empty
// and the arrow is left out of the picture.
CString ArrowImagePath(bool up) {
  CString folder = ImageFolderSetting();
  if (folder.IsEmpty()) folder = mvuGetModuleFolder(u"EstimatorPlugin.dll");
  if (folder.IsEmpty()) return CString();
  return mrv::path::Combine(folder, up ? u"resources/mrvCostCommon/mrvDashboard/upArrow_report.png"
                                       : u"resources/mrvCostCommon/mrvDashboard/downarrow_report.png");
}

// The UI face, or the generic sans-serif family when that face is not there.
std::unique_ptr<Gdiplus::Font> ReportFont(float points) {
  const CString face = GetUiFaceName();
  Gdiplus::FontFamily family(face.GetString());
  if (!family.IsAvailable()) return std::make_unique<Gdiplus::Font>(Gdiplus::FontFamily::GenericSansSerif(), points,
                                                                    Gdiplus::FontStyleBold, Gdiplus::UnitPoint);
  return std::make_unique<Gdiplus::Font>(&family, points, Gdiplus::FontStyleBold, Gdiplus::UnitPoint);
}

// Saves as JPEG under a fresh private name and hands the file to the project; the path only on success.
bool SaveReportPicture(Gdiplus::Bitmap& bitmap, CString& path) {
  // Emptied first, so that no failure below leaves the caller with the path of an earlier picture.
  path.Empty();
  CLSID jpeg{};
  if (mvuGetEncoderClsid(u"image/jpeg", &jpeg) < 0) return false;
  const CString target = mvuGetTempFileName(u"jpg");
  if (target.IsEmpty()) return false;
  if (bitmap.Save(target.GetString(), &jpeg, nullptr) != Gdiplus::Ok || !mvuFileExists(target)) {
    // A failed save can leave a partial file, which is not yet registered with the project and so
    // has to be removed here.
    mvuDeleteFile(target);
    return false;
  }
  // The project may be absent; the picture still counts as saved, but it is then not registered
  // for clean-up here. The project gets the bare file name, without the folder.
  if (WeldmentPrj* project = PeekWeldmentPrj()) project->AddTemporaryFile(mrv::path::GetFileName(target));
  path = target;
  return true;
}

// Uses the unit system's own format when there is one, else a plain number with two decimals, so a
// picture can be drawn without it.
CString CurrencyText(double value) {
  const std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  return units != nullptr ? units->Format(3, value, 2) : mvuFormatDouble(value, 2, false, -1e300, 1e300);
}

}  // namespace

// Takes effect from the next arrow picture on; an empty folder brings back the module's folder.
void SetReportImageFolder(const CString& folder) { ImageFolderSetting() = folder; }

bool BuildArrowPicture(CString& path, double cost, double comparisonCost) {
  // The change in percent against the comparison: 120 against 100 gives 20, and 80 gives -20. A
  // comparison of 1e-8 or less would divide by about zero, so it counts as 100, which also selects
  // the up arrow.
  const double change = comparisonCost > 1e-8 ? (cost - comparisonCost) / comparisonCost * 100.0 : 100.0;
  const CString label = mvuFormatDouble(change, 0, true, -100000.0, 100000.0) + u"%";

  Gdiplus::Bitmap bitmap(50, 50, PixelFormat32bppARGB);
  std::unique_ptr<Gdiplus::Graphics> graphics(Gdiplus::Graphics::FromImage(&bitmap));
  Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
  // A new ARGB bitmap is transparent and JPEG stores no transparency, so the white ground has to
  // be painted.
  graphics->FillRectangle(&white, Gdiplus::Rect(0, 0, 50, 50));
  const std::unique_ptr<Gdiplus::Font> font = ReportFont(10.0f);
  Gdiplus::StringFormat centred;
  centred.SetAlignment(Gdiplus::StringAlignmentCenter);
  Gdiplus::SolidBrush black(Gdiplus::Color(0xFF000000));
  graphics->DrawString(label.GetString(), label.GetLength(), font.get(), Gdiplus::RectF(0, 0, 50, 50), &centred, &black);
  // A change of exactly 0 shows the down arrow; a missing image leaves the area white.
  const CString image = ArrowImagePath(change > 0);
  if (!image.IsEmpty()) {
    std::unique_ptr<Gdiplus::Bitmap> arrow(mvuLoadBitmapCopy(image));
    // Covers the area from 15 pixels down to the bottom edge, leaving the strip above it for the
    // label that is already drawn.
    if (arrow != nullptr) graphics->DrawImage(arrow.get(), 0, 15, 50, 35);
  }
  // The drawing object is let go before the save, so that all drawing is finished and the bitmap
  // is no longer in use.
  graphics.reset();
  return SaveReportPicture(bitmap, path);
}

// Draws the current cost as the upper bar and, when there is something to compare with, the
// comparison as the lower one. Labels take the left 100 pixels and bars the right 150, each row 25
// high.
bool BuildBarsPicture(CString& path, double cost, double comparisonCost, bool hasBaseline, HMODULE resources) {
  // A comparison cost without a baseline still gets its bar, but in grey and with the reference
  // label instead of the baseline's.
  const bool showBaseline = hasBaseline || comparisonCost > 1e-8;
  Gdiplus::Bitmap bitmap(250, 50, PixelFormat32bppARGB);
  std::unique_ptr<Gdiplus::Graphics> graphics(Gdiplus::Graphics::FromImage(&bitmap));
  Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
  graphics->FillRectangle(&white, Gdiplus::Rect(0, 0, 250, 50));

  // Red only when the cost is above the comparison by more than 1e-8; equal costs, and differences
  // that are mere rounding noise, stay green.
  const Gdiplus::Color currentColour(cost - comparisonCost > 1e-8 ? 0xFFFF0000 : 0xFF008000);
  const Gdiplus::Color baselineColour(hasBaseline ? 0xFF000000 : 0xFF808080);
  const CString currentLabel = mvuLoadString(resources, kCurrentLabelText);
  const CString baselineLabel = mvuLoadString(resources, hasBaseline ? kBaselineLabelText : kReferenceLabelText);

  Gdiplus::StringFormat labelFormat;
  // Aligns the labels to the far edge of their box, so they end next to the bars.
  labelFormat.SetAlignment(Gdiplus::StringAlignmentFar);
  labelFormat.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
  labelFormat.SetFormatFlags(Gdiplus::StringFormatFlagsLineLimit);
  const std::unique_ptr<Gdiplus::Font> labelFont = ReportFont(10.0f);
  Gdiplus::SolidBrush black(Gdiplus::Color(0xFF000000));
  if (showBaseline)
    graphics->DrawString(baselineLabel.GetString(), baselineLabel.GetLength(), labelFont.get(),
                         Gdiplus::RectF(0, 25, 100, 25), &labelFormat, &black);
  graphics->DrawString(currentLabel.GetString(), currentLabel.GetLength(), labelFont.get(),
                       Gdiplus::RectF(0, 0, 100, 25), &labelFormat, &black);

  // Both costs 0 would make 0 / 0: such bars have no length rather than a length that is not a number.
  const double longest = std::max(cost, comparisonCost);
  const auto length = [longest](double value) {
    const double pixels = longest > 0.0 ? value * 150.0 / longest : 0.0;
    // Negative costs are clamped to a length of 0, and a result that is not finite is caught
    // before the clamp, which cannot order a NaN.
    return static_cast<Gdiplus::REAL>(std::isfinite(pixels) ? std::clamp(pixels, 0.0, 150.0) : 0.0);
  };
  Gdiplus::SolidBrush track(Gdiplus::Color(0xFFC1CCD9));
  // Painted before the bars so that it shows only where they end; it is one row high when there is
  // no second bar.
  graphics->FillRectangle(&track, Gdiplus::RectF(100, 0, 150, showBaseline ? 50.0f : 25.0f));
  if (showBaseline) {
    Gdiplus::SolidBrush brush(baselineColour);
    graphics->FillRectangle(&brush, Gdiplus::RectF(100, 25, length(comparisonCost), 25));
  }
  Gdiplus::SolidBrush currentBrush(currentColour);
  graphics->FillRectangle(&currentBrush, Gdiplus::RectF(100, 0, length(cost), 25));

  Gdiplus::StringFormat valueFormat;
  valueFormat.SetAlignment(Gdiplus::StringAlignmentNear);
  valueFormat.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
  valueFormat.SetFormatFlags(Gdiplus::StringFormatFlagsLineLimit);
  const std::unique_ptr<Gdiplus::Font> valueFont = ReportFont(14.0f);
  Gdiplus::SolidBrush whiteText(Gdiplus::Color(0xFFFFFFFF));
  // White text with a black shadow one pixel right and down, readable on any bar colour.
  const auto value = [&](double amount, float top) {
    const CString text = CurrencyText(amount);
    // The shadow goes first; drawn afterwards, it would cover the white text.
    graphics->DrawString(text.GetString(), text.GetLength(), valueFont.get(), Gdiplus::RectF(101, top + 1, 150, 25),
                         &valueFormat, &black);
    graphics->DrawString(text.GetString(), text.GetLength(), valueFont.get(), Gdiplus::RectF(100, top, 150, 25),
                         &valueFormat, &whiteText);
  };
  // The texts come after both bars, as a fill drawn later would hide them.
  value(cost, 0);
  if (showBaseline) value(comparisonCost, 25);
  graphics.reset();
  return SaveReportPicture(bitmap, path);
}

// For callers without a module of their own: the labels come from the reports' resource module.
bool BuildBarsPicture(CString& path, double cost, double comparisonCost, bool hasBaseline) {
  return BuildBarsPicture(path, cost, comparisonCost, hasBaseline, ReportResourceModule());
}

}  // namespace Weldment
