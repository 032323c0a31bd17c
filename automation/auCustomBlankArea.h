// A custom sheet size (length by width, in metres) carried between a script and a sheet-metal body's
// analysis: a plain value holder, so changing it changes nothing until it is written back to the
// analysis's "CustomBlankSize".
#pragma once

#include "auDispatchSupport.h"
#include "auSheetMetalInterfaces.h"

#include "com/CmdTarget.h"

class auCustomBlankArea : public CCmdTarget {
 public:
  auCustomBlankArea(double length, double width);

  double GetLength() { return m_length; }
  void SetLength(double length) { m_length = length; }
  double GetWidth() { return m_width; }
  void SetWidth(double width) { m_width = width; }

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()

  BEGIN_INTERFACE_PART(Dispatch, ICostBlankSize)
  AU_DECLARE_DISPATCH_MEMBERS()
  STDMETHOD(get_Length)(double* length) override;
  STDMETHOD(put_Length)(double length) override;
  STDMETHOD(get_Width)(double* width) override;
  STDMETHOD(put_Width)(double width) override;
  END_INTERFACE_PART(Dispatch)

 private:
  double m_length;
  double m_width;
};
