// The common wrapper of a host property-manager page control: forwards to the host's generic control
// interface, and does nothing (getters give their defaults) when the control did not offer it.
#pragma once

#include "PropertyPageControlInterface.h"

#include "com/SmartPtr.h"
#include "host/PropertyPageInterfaces.h"

class PropertyPageControl : public virtual PropertyPageControlInterface {
 public:
  explicit PropertyPageControl(IUnknown* hostControl);
  ~PropertyPageControl() override;

  void SetEnabled(bool enabled) override;
  bool IsEnabled() override;
  void SetLeft(int16_t left) override;
  void SetTop(int16_t top) override;
  void SetWidth(int16_t width) override;
  void SetPosition(int16_t left, int16_t top) override;
  int16_t GetTop() override;
  int16_t GetLeft() override;
  void SetStandardPicture(int32_t picture) override;
  void SetPictureFile(const CString& imagePath) override;
  int32_t ShowBalloon(const CString& title, const CString& message, const CString& imagePath) override;
  void SetBackgroundColor(uint32_t colour) override;
  void SetVisible(bool visible) override;
  void SetTip(const CString& tip) override;

 private:
  CComQIPtr<Morvhost::IPropertyManagerPageControl> m_control;
};
