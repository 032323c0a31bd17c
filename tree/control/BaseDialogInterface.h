// What the part and assembly views drive a tree dialog through without knowing its class.
#pragma once

namespace Weldment {

class ModelInterface;

class BaseDialogInterface {
 public:
  virtual ~BaseDialogInterface() = default;
  virtual void AttachModel(ModelInterface* model) = 0;
  virtual void ShowBackButton(bool show) = 0;
  // true keeps the tree's scroll position and stops its redrawing; false restores and redraws.
  virtual void LockRedraw(bool lock) = 0;
};

}  // namespace Weldment
