// The baseline a sheet-metal body holds, and how a new one replaces it.
#include "SheetMetalBodyBaseline.h"

#include "PartInterface.h"
#include "SheetMetalBodyInterface.h"

#include "ui/draw/Gdiplus.h"

namespace Weldment {

namespace {
SheetMetalBodyBaseline::Maker g_sheetMetalBaselineMaker = nullptr;
}  // namespace

void SheetMetalBodyBaseline::InstallMaker(Maker maker) { g_sheetMetalBaselineMaker = maker; }

SheetMetalBodyBaseline::SheetMetalBodyBaseline() = default;
SheetMetalBodyBaseline::~SheetMetalBodyBaseline() = default;

bool SheetMetalBodyBaseline::Set(SheetMetalBodyInterface& body, PartInterface* document,
                                 const std::function<SheetMetalBaselinePictures()>& takePictures) {
  if (document) document->BaselineSetting(document);
  bool made = false;
  // Host callbacks end here: a baseline that cannot be made leaves the former one in place.
  try {
    if (g_sheetMetalBaselineMaker) {
      SheetMetalBaselinePictures pictures;
      if (takePictures) pictures = takePictures();
      std::unique_ptr<SheetMetalBaselineInterface> taken = g_sheetMetalBaselineMaker(body);
      if (taken) {
        taken->SetPictures(pictures.folded.release(), pictures.flattened.release(), pictures.nesting.release());
        m_baseline = std::move(taken);
        made = true;
      }
    }
  } catch (...) {
  }
  if (document) document->BaselineSet(document);
  return made;
}

void SheetMetalBodyBaseline::Clear() { m_baseline.reset(); }

}  // namespace Weldment
