// The record that draws a sheet-metal body's two blank previews in the host's graphics: the folded one
// around the formed part (its bounding-box blank) and the flattened one around the flat pattern, each
// built from a host source with an offset, measured, and shown or hidden through the host document.
// The record (SurfaceAreaPreview) is installed by the report side of the engine; the body reaches it only
// through this interface, from the creator registered here (none registered: the body has no previews).
//
// Indexes: 0 the folded preview, 1 the flattened preview. Lengths metres, areas square metres.
#pragma once

#include <functional>
#include <memory>

#include "mvuVec3d.h"

#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"

namespace Weldment {

class SheetMetalBodyInterface;

class SheetMetalPreviewDataInterface {
 public:
  virtual ~SheetMetalPreviewDataInterface() = default;

  virtual void Attach(Morvhost::IModelDocument* document, SheetMetalBodyInterface* body,
                      Morvhost::IMorvApp* application) = 0;
  // The folded blank from the formed body, the flattened one from its flat-pattern feature: the base sheet,
  // its area, the side positive offsets enlarge, and the offset body at the stored offset.
  virtual void BuildFoldedArea(Morvhost::IBody* body) = 0;
  virtual void BuildFlattenedArea(Morvhost::IFeature* flatPattern) = 0;
  // Rebuilds the preview at the offset when it moved, when forced, or when there is none yet; answers
  // whether a preview exists afterwards.
  virtual bool SetOffset(int preview, double offset, bool force) = 0;
  virtual bool HasPreview(int preview) = 0;
  virtual bool IsShown(int preview) = 0;
  // Displays or erases the preview in the host document and keeps its shown flag.
  virtual void Show(int preview, bool show) = 0;
  // The measured area with the offset applied.
  virtual double GetOffsetArea(int preview) = 0;
  // Drops the host preview bodies and their sources.
  virtual void Release() = 0;
};

using SheetMetalPreviewDataCreator = std::function<std::unique_ptr<SheetMetalPreviewDataInterface>()>;

// The creator every body takes its record from; an empty one (the start) leaves bodies without previews.
void SetSheetMetalPreviewDataCreator(SheetMetalPreviewDataCreator creator);
std::unique_ptr<SheetMetalPreviewDataInterface> CreateSheetMetalPreviewData();

// The flat blank a face lies in: a sheet of the face, whose area is the surface-area value of the host's
// mass properties (asked with density 1) and whose extents are the sides of its box.
struct SheetMetalBlankMeasure {
  bool measured = false;
  double area = 0.0;
  mvuVec3d extents;
};
SheetMetalBlankMeasure MeasureSheetMetalBlank(Morvhost::IMorvApp* application, Morvhost::IFace2* face);

// The host body's reference face (the first face the host's boolean face query answers true for); null
// when none does.
CComPtr<Morvhost::IFace2> FindSheetMetalReferenceFace(Morvhost::IBody* body);

}  // namespace Weldment
