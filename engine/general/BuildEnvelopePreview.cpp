// The build-volume box of a printed body's machine.
#include "BuildEnvelopePreview.h"

#include "host/UiInterfaces.h"

namespace Weldment {

namespace {

// Builds a temporary box for the machine's build volume and puts it on the model's display.
// Prepare comes first, because Rebuild returns at once without the application it stores. Rebuild
// then replaces the held box, and the new one stays off the display until Show is called.
constexpr long kEnvelopeDisplayOption = 150;
constexpr double kEnvelopeColour[9] = {0.01, 0.01, 0.01, 0.0, 0.0, 0.0, 1.0, 0.95, 0.0};

void RedrawEnvelopeModel(Morvhost::IModelDocument* model) {
  CComQIPtr<Morvhost::IModelDocDisplay> display(model);
  if (display) display->RedrawGraphics();
}

}  // namespace

// The parallel tests accept both senses of an axis, and the equality picks the side: for a body
// from z 0 to 0.04, (0, 0, 1) gives z 0 and (0, 0, -1) gives z 0.04.
mvuVec3d BuildEnvelopeBasePoint(const mvuVec3d& minimum, const mvuVec3d& maximum, const mvuVec3d& direction) {
  const mvuVec3d centre((maximum.X() - minimum.X()) * 0.5 + minimum.X(),
                        (maximum.Y() - minimum.Y()) * 0.5 + minimum.Y(),
                        (maximum.Z() - minimum.Z()) * 0.5 + minimum.Z());
  if (direction.IsParallelTo(mvuVec3d(0, 0, 1))) {
    return {centre.X(), centre.Y(), direction == mvuVec3d(0, 0, 1) ? minimum.Z() : maximum.Z()};
  }
  if (direction.IsParallelTo(mvuVec3d(0, 1, 0))) {
    return {centre.X(), direction == mvuVec3d(0, 1, 0) ? minimum.Y() : maximum.Y(), centre.Z()};
  }
  if (direction.IsParallelTo(mvuVec3d(1, 0, 0))) {
    return {direction == mvuVec3d(1, 0, 0) ? minimum.X() : maximum.X(), centre.Y(), centre.Z()};
  }
  return {};
}

BuildEnvelopePreview::~BuildEnvelopePreview() { RemoveBox(); }

void BuildEnvelopePreview::Prepare(Morvhost::IMorvApp* newApp, Morvhost::IModelDocument* newModel) {
  app = newApp;
  model = newModel;
  prepared = true;
}

// Hiding needs the body pointer, so it comes before the release; a second call finds no box and
// does nothing.
void BuildEnvelopePreview::RemoveBox() {
  if (!boxBody) return;
  if (model) boxBody->Hide(model);
  boxBody.Release();
}

void BuildEnvelopePreview::Rebuild(const mvuVec3d& minimum, const mvuVec3d& maximum, const mvuVec3d& direction,
                                   const mvuVec3d& envelope) {
  if (!app) return;
  RemoveBox();
  // Tested after the removal, so a zero envelope also clears the previous machine's box.
  if (envelope == mvuVec3d()) return;
  CComPtr<Morvhost::IModeller> modeller;
  if (FAILED(app->GetModeller(&modeller)) || !modeller) return;
  const mvuVec3d base = BuildEnvelopeBasePoint(minimum, maximum, direction);
  const double values[9] = {base.X(),     base.Y(),     base.Z(),     direction.X(), direction.Y(),
                            direction.Z(), envelope.X(), envelope.Y(), envelope.Z()};
  modeller->CreateBodyFromBox(values, &boxBody);
}

void BuildEnvelopePreview::Show(bool show) {
  // Kept even when no box exists, so IsShown reports the last request, not a visible box.
  shown = show;
  if (boxBody && model) {
    if (show) {
      boxBody->SetMaterialPropertyValues(kEnvelopeColour, 9);
      boxBody->Display3(model, 0, kEnvelopeDisplayOption);
    } else {
      boxBody->Hide(model);
    }
  }
  RedrawEnvelopeModel(model);
}

}  // namespace Weldment
