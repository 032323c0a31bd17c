// The bridge's owner-draw service: draws through the host's own owner-draw service and hands out the host
// colours the bridge keeps. The pane's and trees' controls reach it through the bridge's GetDrawItem.
#pragma once

#include "mvcDrawItemInterface.h"

#include "base/WinTypes.h"
#include "com/Variant.h"

class CostingAppBridge;

class mvcDrawItem_2016 : public mvcDrawItemInterface {
 public:
  explicit mvcDrawItem_2016(CostingAppBridge* bridge) : m_bridge(bridge) {}

  // The host's three drawing operations; nothing is drawn when the host offers no owner-draw service.
  void DrawItem(HDC hdc, const RECT& rect, short flag, short value1, short value2, short value3, long value4,
                short value5, short value6, short value7) override;
  void DrawItem2(HDC hdc, const RECT& rect, short value1, short value2) override;
  void DrawItem3(HDC hdc, const RECT& rect, short value1, short value2) override;
  uint32_t GetHostColor3() override;
  void RefreshHostSettings(VARIANT* colours, VARIANT hostArgument) override;
  uint32_t GetHostColor1() override;

 private:
  CostingAppBridge* m_bridge;
};
