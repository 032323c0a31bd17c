// What the add-in asks of its document sinks when it goes before their documents: stop following the
// document and forget the add-in, so a later notification reaches no add-in that is gone.
#pragma once

class AddinSinkControl {
 public:
  virtual void DetachFromAddin() = 0;

 protected:
  ~AddinSinkControl() = default;
};
