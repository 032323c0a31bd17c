// The analysis objects the machined bodies of one part document share: the geometric wrapper over the
// host's machining feature recognition, the block and plate facing analysis and the end-face analysis of
// turned bodies. The document owns them; this is the bodies' way to them, kept while a body of the
// document holds it.
#pragma once

namespace Weldment {

class CylinderFaceManager;
class PartDoc;
class mvmFacingManager;
class mvmGeometricWrapper;

class MachiningDocumentServices {
 public:
  // The document's services; every Acquire is paired with a Release.
  static MachiningDocumentServices* Acquire(PartDoc* document);
  static void Release(PartDoc* document);

  MachiningDocumentServices(const MachiningDocumentServices&) = delete;
  MachiningDocumentServices& operator=(const MachiningDocumentServices&) = delete;
  ~MachiningDocumentServices() = default;

  mvmGeometricWrapper* GetWrapper() const;
  mvmFacingManager* GetFacingManager() const;
  CylinderFaceManager* GetCylinderFaceManager() const;

 private:
  explicit MachiningDocumentServices(PartDoc* document) : m_document(document) {}

  PartDoc* m_document;
  int m_users = 0;
};

}  // namespace Weldment
