// The wrapper of a host drawing. Drawings carry no costing: the wrapper lets a drawing be the current
// document (the pane is reset on it) and leaves the project when the drawing goes away.
#pragma once

#include "BaseModelInterface.h"
#include "ModelDocInterface.h"

namespace Weldment {

class DrawingInterface : public BaseModelInterface {};

class DrawingDoc : public DrawingInterface {
 public:
  explicit DrawingDoc(ModelDocInterface* sink);
  ~DrawingDoc() override;
  DrawingDoc(const DrawingDoc&) = delete;
  DrawingDoc& operator=(const DrawingDoc&) = delete;

  void AttachTreeView(ObserverInterface* view) override;
  void DetachTreeView(ObserverInterface* view) override;
  void Update() override {}
  void Recalculate(bool) override {}
  bool HasCost(bool, bool) override { return false; }
  double GetCost(int32_t, bool) override { return 0.0; }
  int32_t GetDocType() override { return 3; }

 private:
  void OnDestroyNotify(int32_t value);

  ModelDocInterface* m_sink;
};

}  // namespace Weldment
