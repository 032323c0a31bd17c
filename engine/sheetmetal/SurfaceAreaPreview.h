// The sheet-metal body's blank previews on the host: the folded blank (a sheet of the formed body's faces)
// and the flattened blank (a sheet of the flat pattern's faces), each measured plainly and grown by an
// offset along the flat pattern's direction, the grown sheet shown as a temporary body of the part.
// Installed for every body by RegisterReportBuilders (SetSheetMetalPreviewDataCreator).
#pragma once

#include <vector>

#include "SheetMetalPreviewData.h"
#include "host/GeometryRoleInterfaces.h"
#include "mvuVec3d.h"

namespace Weldment {

class SurfaceAreaPreview final : public SheetMetalPreviewDataInterface {
 public:
  SurfaceAreaPreview() = default;
  ~SurfaceAreaPreview() override = default;
  SurfaceAreaPreview(const SurfaceAreaPreview&) = delete;
  SurfaceAreaPreview& operator=(const SurfaceAreaPreview&) = delete;

  void Attach(Morvhost::IModelDocument* document, SheetMetalBodyInterface* body,
              Morvhost::IMorvApp* application) override;
  void BuildFoldedArea(Morvhost::IBody* body) override;
  void BuildFlattenedArea(Morvhost::IFeature* flatPattern) override;
  bool SetOffset(int preview, double offset, bool force) override;
  bool HasPreview(int preview) override;
  bool IsShown(int preview) override;
  void Show(int preview, bool show) override;
  double GetOffsetArea(int preview) override;
  void Release() override { ReleaseBodies(); }

  // Offsets in metres; true when the offset body exists afterwards.
  bool SetFoldedOffset(double offset, bool force);
  bool SetFlattenedOffset(double offset, bool force);
  // Showing the flattened preview hides a shown folded one.
  void ShowFlattenedPreview(bool show, bool force);
  // The flat pattern's area again, and the box of the part's one visible solid body.
  void ComputeFlatPatternBox(Morvhost::IFeature* flatPattern);
  void ReleaseBodies();

  double GetFoldedArea() const { return m_folded.area; }
  double GetFlattenedArea() const { return m_flattened.area; }
  bool IsFoldedOutward() const { return m_folded.outward; }
  bool IsFlattenedOutward() const { return m_flattened.outward; }
  const mvuVec3d& GetBoxSize() const { return m_boxSize; }
  // How many offset bodies were made since the start (each mode tried counts once).
  int GetOffsetCalls() const { return m_offsetCalls; }

  static std::unique_ptr<SheetMetalPreviewDataInterface> Make();

 private:
  struct Blank {
    double offset = 0.0;  // metres, negated when the outward side is the negative one
    double area = 0.0;
    double offsetArea = 0.0;
    bool outward = true;
    bool shown = false;
  };

  double MeasureArea(Morvhost::IBody* body);
  CComPtr<Morvhost::IAreaObject> MakeAreaObject(Morvhost::IBody* body);
  // The base body offset by d along the direction (mode 1, then mode 2); null when neither gives one.
  CComPtr<Morvhost::IBody> OffsetAlong(Morvhost::IBody* base, double d);
  double MakeOffsetBody(Morvhost::IBody* base, double d, CComPtr<Morvhost::IBody>& offsetBody, double& area);
  void FindOutwardSide(Morvhost::IBody* atZero, double area, bool& outward);
  void ReadFlatPatternPlane(Morvhost::IFeature* flatPattern);
  CComPtr<Morvhost::IBody> MakeSheetBody(const std::vector<CComPtr<Morvhost::IFace2>>& faces);
  CComPtr<Morvhost::IBody> MakeFlatPatternSheetBody(Morvhost::IFeature* flatPattern);
  bool SetBlankOffset(Blank& blank, CComPtr<Morvhost::IBody>& base, CComPtr<Morvhost::IBody>& offsetBody, double x,
                      bool force);
  void Display(Morvhost::IBody* body, bool show);

  Blank m_folded;
  Blank m_flattened;
  mvuVec3d m_boxSize;
  double m_sheetPlane[6] = {};  // the plane's direction, then a point of it
  SheetMetalBodyInterface* m_owner = nullptr;
  int m_offsetCalls = 0;
  // Released in the reverse order: the folded offset body first, the host document last.
  CComPtr<Morvhost::IModelDocument> m_document;
  CComPtr<Morvhost::IPartDocument> m_part;
  CComPtr<Morvhost::IMorvApp> m_application;
  CComPtr<Morvhost::IMathVector> m_direction;
  CComPtr<Morvhost::IBody> m_flattenedBase;
  CComPtr<Morvhost::IBody> m_flattenedOffset;
  CComPtr<Morvhost::IBody> m_foldedBase;
  CComPtr<Morvhost::IBody> m_foldedOffset;
};

// Every face of the bodies in order, one reference each; a body whose faces cannot be read adds none.
void CollectBodyFaces(const std::vector<CComPtr<Morvhost::IBody>>& bodies, std::vector<CComPtr<Morvhost::IFace2>>& faces);
// The flat pattern's blank faces, appended one reference each.
void CollectFlatPatternFaces(Morvhost::IFeature* flatPattern, std::vector<CComPtr<Morvhost::IFace2>>& faces);

}  // namespace Weldment
