// A control of a host property-manager page as the engine sees it: what every kind of control has.
// Without its host control every operation does nothing and getters give the stated defaults.
#pragma once

#include <cstdint>

#include "mrvExport.h"

#include "base/CString.h"

class MRV_EXPORT_CLASS PropertyPageControlInterface {
 public:
  PropertyPageControlInterface() = default;
  PropertyPageControlInterface(const PropertyPageControlInterface&) = delete;
  PropertyPageControlInterface& operator=(const PropertyPageControlInterface&) = delete;
  virtual ~PropertyPageControlInterface() = default;

  virtual void SetEnabled(bool enabled) = 0;
  virtual bool IsEnabled() = 0;  // false without host control
  // Positions and widths in the host's layout units; controls of one row share their top.
  virtual void SetLeft(int16_t left) = 0;
  virtual void SetTop(int16_t top) = 0;
  virtual void SetWidth(int16_t width) = 0;
  virtual void SetPosition(int16_t left, int16_t top) = 0;
  virtual int16_t GetTop() = 0;   // -1 without host control
  virtual int16_t GetLeft() = 0;  // -1 without host control
  // One of the host's standard pictures beside the control.
  virtual void SetStandardPicture(int32_t picture) = 0;
  // A picture beside the control from an image file (colour and mask alike).
  virtual void SetPictureFile(const CString& imagePath) = 0;
  // A balloon tip at the control; the host's status.
  virtual int32_t ShowBalloon(const CString& title, const CString& message, const CString& imagePath) = 0;
  virtual void SetBackgroundColor(uint32_t colour) = 0;  // 0x00BBGGRR
  virtual void SetVisible(bool visible) = 0;
  virtual void SetTip(const CString&) {}
};
