// The block stock of a machined body as the user sees it: a box around the body with drag handles on its
// six faces. Offsets and sizes come in and go out in the owner's template unit; the box manager keeps
// metres. Processed drags become the owner document's stock-changed event, refused ones its resize error.
#pragma once

#include "StockBoxPreviewBase.h"

class PartDocInterface;

namespace Weldment {

class StockBodyBlockPreview : public StockBoxPreviewBase {
 public:
  StockBodyBlockPreview();
  ~StockBodyBlockPreview() override;

  // Builds the preview and leaves it hidden.
  void Attach(StockPreviewOwnerInterface* owner, PartDocInterface* sink, Morvhost::IModelDocument* model,
              Morvhost::IBody* body, bool noDisplay);

  // Template units.
  void SetMinusOffsets(const mvuVec3d& offsets);
  void SetPlusOffsets(const mvuVec3d& offsets);
  void ShowHandles(bool shown);

  void OnResizeError(ResizeErrorEnum side);
};

}  // namespace Weldment
