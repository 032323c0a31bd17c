// The analysis objects the machined bodies of one part document share: the geometric wrapper over the
// host's machining feature recognition, the block and plate facing analysis and the end-face analysis of
// turned bodies. Made when the document's first machined body needs them and freed with its last one.
#pragma once

#include <memory>

namespace Weldment {

class CylinderFaceManager;
class PartDoc;
class mvmFacingManager;
class mvmGeometricWrapper;

class MachiningDocumentServices {
 public:
  // The document's services, made and attached on first use; every Acquire is paired with a Release.
  static MachiningDocumentServices* Acquire(PartDoc* document);
  static void Release(PartDoc* document);

  MachiningDocumentServices(const MachiningDocumentServices&) = delete;
  MachiningDocumentServices& operator=(const MachiningDocumentServices&) = delete;
  ~MachiningDocumentServices();

  mvmGeometricWrapper* GetWrapper() const { return m_wrapper.get(); }
  mvmFacingManager* GetFacingManager() const { return m_facing.get(); }
  CylinderFaceManager* GetCylinderFaceManager() const { return m_cylinder.get(); }

 private:
  explicit MachiningDocumentServices(PartDoc* document);

  std::unique_ptr<mvmGeometricWrapper> m_wrapper;
  std::unique_ptr<mvmFacingManager> m_facing;
  std::unique_ptr<CylinderFaceManager> m_cylinder;
  int m_users = 0;
};

}  // namespace Weldment
