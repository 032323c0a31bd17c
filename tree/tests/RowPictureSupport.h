// What the row pictures share: the screen scale and the real fonts for a picture, plain coloured squares
// for the named images (a wrong name shows as a wrong colour), and the comparison with a reference under
// tree/tests (MRV_WRITE_REFERENCES=1 rewrites the references).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "PictureCheck.h"
#include "base/CodePage.h"
#include "base/CString.h"
#include "ui/draw/Gdiplus.h"

namespace rowpictures {

using picturetest::DpiScope;
using picturetest::PictureScope;

// Row pictures under tree/tests/data, whole trees under tree/tests/reference.
inline void CheckPicture(HWND window, const std::string& name, const std::string& folder = "data") {
  picturetest::CheckPicture(window, picturetest::SourceFolder("tree/tests/" + folder) / (name + ".png"));
}

// A plain square in the colour, on a transparent margin.
inline std::shared_ptr<Gdiplus::Bitmap> SquareIcon(Gdiplus::Color colour) {
  auto icon = std::make_shared<Gdiplus::Bitmap>(16, 16, PixelFormat32bppARGB);
  Gdiplus::Graphics g(icon.get());
  g.Clear(Gdiplus::Color(0, 0, 0, 0));
  Gdiplus::SolidBrush brush(colour);
  g.FillRectangle(&brush, 2, 2, 12, 12);
  return icon;
}

// The square of the name's colour, none for a name not in `colours`.
inline std::shared_ptr<Gdiplus::Bitmap> IconOf(const std::map<std::string, Gdiplus::Color>& colours, const CString& name) {
  const CString copy = name;
  auto it = colours.find(mrv::Utf16ToUtf8(std::u16string(copy.GetString(), static_cast<size_t>(copy.GetLength()))));
  return it == colours.end() ? nullptr : SquareIcon(it->second);
}

inline std::shared_ptr<Gdiplus::Bitmap> NamedIcon(const CString& name) {
  static const std::map<std::string, Gdiplus::Color> colours = {
      {"FolderImage", Gdiplus::Color(255, 220, 170, 40)},      {"WeldmentCostingPP", Gdiplus::Color(255, 40, 110, 190)},
      {"WeldmentGusset", Gdiplus::Color(255, 120, 80, 170)},   {"WeldmentEndCap", Gdiplus::Color(255, 60, 160, 160)},
      {"WarningImage", Gdiplus::Color(255, 210, 50, 40)},      {"OtherBody", Gdiplus::Color(255, 120, 120, 120)},
      {"CostingMethodItem", Gdiplus::Color(255, 90, 90, 200)}, {"BodyTemplate", Gdiplus::Color(255, 160, 110, 60)},
      {"PartCustomOperation", Gdiplus::Color(255, 60, 150, 80)}, {"PurchasedPart", Gdiplus::Color(255, 200, 120, 30)},
      {"PurchasedAssembly", Gdiplus::Color(255, 230, 140, 20)}, {"AssemblyCustomOperation", Gdiplus::Color(255, 30, 130, 200)},
      {"ExcludedPart", Gdiplus::Color(255, 170, 170, 170)},    {"MachinedBody", Gdiplus::Color(255, 150, 60, 60)},
      {"SheetMetalBody", Gdiplus::Color(255, 70, 140, 100)},   {"MaterialItem", Gdiplus::Color(255, 110, 160, 60)},
      {"HoleFeature", Gdiplus::Color(255, 70, 90, 150)},
      {"PocketFeature", Gdiplus::Color(255, 40, 150, 130)},    {"ChamferFeature", Gdiplus::Color(255, 190, 90, 150)},
      {"RoutingOperation", Gdiplus::Color(255, 100, 130, 60)}, {"FinishingOperation", Gdiplus::Color(255, 230, 190, 60)},
      {"SetupCostOperation", Gdiplus::Color(255, 140, 70, 30)}, {"SetupCostItem", Gdiplus::Color(255, 80, 170, 210)},
      {"FaceFeature", Gdiplus::Color(255, 160, 200, 80)},      {"Machining_EndCutItemImage", Gdiplus::Color(255, 200, 60, 120)},
      {"CutPathItemImage", Gdiplus::Color(255, 230, 110, 40)},
      {"VolumeFeature", Gdiplus::Color(255, 90, 60, 140)},     {"VolumeSlotFeature", Gdiplus::Color(255, 150, 100, 200)},
      {"CastMoldingImage", Gdiplus::Color(255, 130, 130, 150)}, {"InjectionMoldingImage", Gdiplus::Color(255, 30, 170, 110)},
      {"AdditiveMfgImage", Gdiplus::Color(255, 240, 150, 170)},
      {"OD_Turning", Gdiplus::Color(255, 200, 0, 200)},        {"ID_Turning", Gdiplus::Color(255, 120, 90, 20)},
      {"OD_Groove", Gdiplus::Color(255, 60, 120, 220)},        {"ID_Groove", Gdiplus::Color(255, 20, 60, 130)},
  };
  return IconOf(colours, name);
}

}  // namespace rowpictures
