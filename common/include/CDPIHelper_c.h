// Turns design sizes (pixels at 96 DPI) into screen pixels and picks the image sizes, suffixes and style
// names a window uses at the current resolution. One singleton per library: each deliverable links this
// statically and keeps its own instance.
#pragma once

#include <map>

#include "base/CString.h"
#include "base/Geometry.h"
#include "base/WinTypes.h"

// What an image is used for; each use picks its size and file suffix differently.
enum e_mvImageUseType : int {
  e_mvImageUse_Toolbar = 0,
  e_mvImageUse_Tree = 1,
  e_mvImageUse_Button = 2,
  e_mvImageUse_ButtonBitmap = 3,
  e_mvImageUse_AsGiven = 4,
  e_mvImageUse_TreeState = 5,
  e_mvImageUse_ToolbarAlt = 6,
  e_mvImageUse_LargeButton = 7,
  e_mvImageUse_FitPicture = 8,
  e_mvImageUse_SmallIcon = 9,
  e_mvImageUse_WideButton = 10,
  e_mvImageUse_Banner = 11,
};

enum mvCMBtnDropDownType_e : int {
  mvCMBtnDropDown_None = 0,
  mvCMBtnDropDown_Right = 1,
  mvCMBtnDropDown_Bottom = 2,
};

class CDPIHelper_c {
 public:
  enum enStdDPIS { DPI_96 = 96, DPI_120 = 120, DPI_144 = 144, DPI_192 = 192, DPI_240 = 240 };

  // Null only when the first allocation failed.
  static CDPIHelper_c* get();
  static void deleteInstance();

  CDPIHelper_c(const CDPIHelper_c&) = default;
  CDPIHelper_c& operator=(const CDPIHelper_c&) = default;
  ~CDPIHelper_c() = default;

  // DPI values.
  int getDPI_OS() const;
  int getSystemDPI() const;
  int getDPI_Morvane() const;
  int getDPI_inUse() const;
  int getDPI_inUseY() const;
  bool usingOSDPI() const;
  int GetRoundedDPI() const;

  // Settings.
  void setDPI_Morvane(int dpi);
  void setMVDpiXY(int dpi);
  void setUseOSdpi(int use);
  void setToolbarButtonSize(int size);
  void setUseMV2016Icons(int use);
  void setTouchModeOn(int on);
  void setScaledMenuItemWidth(int width);
  void setUseTouchSizing(int use);
  int getToolbarButtonSize() const;
  int getUseMV2016Icons() const;
  int getUseTouchSizing() const;
  int isTouchModeOn() const;
  int getScaledMenuItemWidth() const;

  // Change flags: each getter reports a change once.
  int GetCMdpiChanged();
  int GetMenudpiChanged();
  int GetFMdpiChanged();
  int GetTabdpiChanged();
  int GetDvedpiChanged();
  int GetDVESheetPaneldpiChanged();

  // Tests on the DPI in use.
  int is_96DPI() const;
  int is_144DPI() const;
  int is_192DPI() const;
  int is_240DPI() const;
  int is_96DPIandAbove() const;
  int isGreaterThan_96DPI() const;
  int isGreaterThanOrEqualTo_120DPI() const;
  int isGreaterThanOrEqualTo_144DPI() const;
  int use125PercentScaledBitmaps() const;
  int use150PercentScaledBitmaps() const;
  bool isResolutionAtLeast(int width, int height) const;

  // Scaling.
  int scaleX(int value) const;
  int scaleY(int value) const;
  int unscaleX(int value) const;
  int unscaleY(int value) const;
  double scaleDX(double value) const;
  void scalePoint(POINT* point) const;
  void scaleSize(SIZE* size) const;
  void scaleRect(RECT* rect) const;
  int scale_MorvaneToSystem(int value) const;
  int scale_SystemToMorvane(int value) const;
  int scaleModelSheetViewHeight(int value) const;
  int pointsToPixels(int points) const;
  int getMVLogFontHeight(int points) const;
  int scaledScreenWidth() const;
  int scaledScreenHeight() const;

  // Elements that want to hear of DPI changes.
  void registerDpiAffectedElement(void* element);
  void unRegisterDpiAffectedElement(void* element);
  int isElementAffectedbyDpi(void* element) const;
  void setElementDpiAffected(void* element, int flag);
  void onNotifyDpiSettingChanged();

  // Makes the next iInit read the screen DPI again.
  void invalidate();

  // Image and control metrics.
  int getImageSize(e_mvImageUseType type) const;
  int getButtonSize(e_mvImageUseType type) const;
  CSize getMenuButtonSize() const;
  CSize getDesiredBitmapImageSize(e_mvImageUseType type, CSize size) const;
  CString getImageSizeSuffix(e_mvImageUseType type) const;
  CString getSmallerImageSizeSuffix(e_mvImageUseType type, const CString& suffix) const;
  int getToolbarImageSize() const;
  int getTabHeight() const;
  int getTabWidth() const;
  int getTabImageHeight() const;
  int getTabImageWidth() const;
  int getTextTabImageHeight() const;
  int getTextTabImageWidth() const;
  int getTreeItemBtnHeight() const;
  int getTreeItemBtnWidth() const;
  int getTreeItemHeight() const;
  void calculateTreeItemHeight() const;
  int getMenuItemHeight(int textHeight, int imageHeight, int unused) const;
  int getMenuItemWidth(int width);
  CSize getDialogLargeButtonSize() const;
  CSize getDialogSmallButtonSize() const;
  int getGridRowHeight_Default() const;
  int getGridRowHeight_Scaled(int minimum) const;
  int getListAndComboBoxItemHeight() const;
  CRect getButtonArrowRect(CRect rect, mvCMBtnDropDownType_e type) const;
  CString getMVStyleBlueDialogName() const;
  CString getMVStyleColorDialogName() const;

  static CDPIHelper_c* pInstance;
  // Computed once; later DPI or icon changes do not recompute it.
  static int m_iTreeItemHeight;

 protected:
  CDPIHelper_c();

 private:
  void flagUIForUpdate();
  void iInit();
  int iScaledSystemMetricX(int index) const;
  int iScaledSystemMetricY(int index) const;
  int iTreeButtonSide() const;
  // Members documented as working on the singleton use it, or this object when it cannot be had.
  const CDPIHelper_c& iShared() const;

  BYTE m_bSystemDpiRead = 0;
  int m_iSystemDpiX = 96;
  int m_iSystemDpiY = 96;
  int m_iHostDpiX = 96;
  int m_iHostDpiY = 96;
  int m_bTouchModeOn = 0;
  int m_bCMdpiChanged = 0;
  int m_bMenudpiChanged = 0;
  int m_bFMdpiChanged = 0;
  int m_bTabdpiChanged = 0;
  int m_bDvedpiChanged = 0;
  int m_bUseOSdpi = 1;
  int m_bUseTouchSizing = 0;
  int m_iScaledMenuItemWidth = 0;
  int m_bDVESheetPaneldpiChanged = 0;
  std::map<void*, int> m_mapDpiAffectedElements;
  int m_iToolbarButtonSize = 26;
  int m_bUseMV2016Icons = 1;
};
