// The library's DPI helper: screen and host DPI, scaling, and the DPI-dependent image and control metrics.
#include "CDPIHelper_c.h"

#include <algorithm>
#include <new>

#include "ui/WinUser.h"
#include "ui/WinUserDefs.h"
#include "ui/draw/WinGdi.h"

// Scales layout values between 96 DPI design units and the DPI in use, and picks the icon sizes,
// image name suffixes and control metrics that go with it. Two DPIs are kept: the system one, read
// from the screen, and the host one, set by the caller. m_bUseOSdpi decides which of them scaling
// uses, while most image choices look at the system DPI directly. Changing the host DPI or that
// choice raises one flag per UI area, and each flag is cleared by the getter that reads it. Tab,
// menu button and tree metrics take settings from the shared instance, whichever object is asked.
CDPIHelper_c* CDPIHelper_c::pInstance = nullptr;
// Zero means not yet calculated. The value is static, so one height serves every instance.
int CDPIHelper_c::m_iTreeItemHeight = 0;

CDPIHelper_c* CDPIHelper_c::get() {
  // A failed allocation leaves the pointer null, so callers must check the result; the next call
  // tries again.
  if (!pInstance) pInstance = new (std::nothrow) CDPIHelper_c();
  return pInstance;
}

// Pointers handed out by get() dangle after this. Clearing the pointer lets the next get() build a
// new instance, which starts without the settings made on the old one.
void CDPIHelper_c::deleteInstance() {
  delete pInstance;
  pInstance = nullptr;
}

CDPIHelper_c::CDPIHelper_c() { iInit(); }

// Falls back to this object when the shared one cannot be allocated, so the reference is always
// usable. The call may itself create the shared instance.
const CDPIHelper_c& CDPIHelper_c::iShared() const {
  const CDPIHelper_c* shared = get();
  return shared ? *shared : *this;
}

// Reads the screen DPI once. Without a screen device context the marker stays 0 and the DPI fields
// keep their values, so a later call can still read them.
void CDPIHelper_c::iInit() {
  if (m_bSystemDpiRead) return;
  HDC screen = ::GetDC(nullptr);
  if (!screen) return;
  m_iSystemDpiX = ::GetDeviceCaps(screen, LOGPIXELSX);
  m_iSystemDpiY = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  m_bSystemDpiRead = 1;
}

// Clears only the marker; the DPI values stay in force until iInit runs again.
void CDPIHelper_c::invalidate() { m_bSystemDpiRead = 0; }

int CDPIHelper_c::getDPI_OS() const { return m_iSystemDpiX; }
int CDPIHelper_c::getSystemDPI() const { return m_iSystemDpiX; }
int CDPIHelper_c::getDPI_Morvane() const { return m_iHostDpiX; }
// Central choice between the two DPIs: the scale functions and the DPI range tests below all go
// through it.
int CDPIHelper_c::getDPI_inUse() const { return m_bUseOSdpi ? m_iSystemDpiX : m_iHostDpiX; }
int CDPIHelper_c::getDPI_inUseY() const { return m_bUseOSdpi ? m_iSystemDpiY : m_iHostDpiY; }
bool CDPIHelper_c::usingOSDPI() const { return m_bUseOSdpi != 0; }

// Rounds down to a supported step: a value just under DPI_144 gives DPI_120. Anything under
// DPI_120 gives DPI_96, even below 96, and DPI_240 is the ceiling.
int CDPIHelper_c::GetRoundedDPI() const {
  const int dpi = getDPI_inUse();
  if (dpi < DPI_120) return DPI_96;
  if (dpi < DPI_144) return DPI_120;
  if (dpi < DPI_192) return DPI_144;
  if (dpi < DPI_240) return DPI_192;
  return DPI_240;
}

void CDPIHelper_c::flagUIForUpdate() {
  m_bCMdpiChanged = 1;
  m_bMenudpiChanged = 1;
  m_bFMdpiChanged = 1;
  m_bTabdpiChanged = 1;
  m_bDvedpiChanged = 1;
  m_bDVESheetPaneldpiChanged = 1;
}

// The host has one DPI for both axes. It must not be zero, as unscaleX and the host-to-system
// conversion divide by it. Setting the same value again raises no flags, which spares the UI a
// needless rebuild.
void CDPIHelper_c::setDPI_Morvane(int dpi) {
  const bool changed = dpi != m_iHostDpiX;
  m_iHostDpiX = dpi;
  m_iHostDpiY = dpi;
  if (changed) flagUIForUpdate();
}

void CDPIHelper_c::setMVDpiXY(int dpi) { setDPI_Morvane(dpi); }

void CDPIHelper_c::setUseOSdpi(int use) {
  // The 2016 icon sets are drawn for the screen DPI, so the host DPI cannot take over while they are on.
  if (!m_bUseMV2016Icons) m_bUseOSdpi = use;
  // Raised even when the choice was refused or is unchanged, unlike in setDPI_Morvane.
  flagUIForUpdate();
}

void CDPIHelper_c::setToolbarButtonSize(int size) { m_iToolbarButtonSize = size; }
// Choose the DPI source before turning this on, since setUseOSdpi keeps the old choice afterwards.
void CDPIHelper_c::setUseMV2016Icons(int use) { m_bUseMV2016Icons = use; }
// Independent of m_bUseTouchSizing, which is the flag the row and item heights test.
void CDPIHelper_c::setTouchModeOn(int on) { m_bTouchModeOn = on; }
void CDPIHelper_c::setScaledMenuItemWidth(int width) { m_iScaledMenuItemWidth = width; }
// Touch sizing is not offered: the setter keeps the flag off so the touch minimums never apply.
void CDPIHelper_c::setUseTouchSizing(int) {}
int CDPIHelper_c::getToolbarButtonSize() const { return m_iToolbarButtonSize; }
int CDPIHelper_c::getUseMV2016Icons() const { return m_bUseMV2016Icons; }
int CDPIHelper_c::getUseTouchSizing() const { return m_bUseTouchSizing; }
int CDPIHelper_c::isTouchModeOn() const { return m_bTouchModeOn; }
int CDPIHelper_c::getScaledMenuItemWidth() const { return m_iScaledMenuItemWidth; }

namespace {
// Reads and clears in one step: after a change the first call returns 1 and the next returns 0.
int TakeFlag(int& flag) {
  const int value = flag;
  flag = 0;
  return value;
}
}  // namespace

// Because reading clears the flag, each of these getters suits a single consumer; a second one
// would miss the change.
int CDPIHelper_c::GetCMdpiChanged() { return TakeFlag(m_bCMdpiChanged); }
int CDPIHelper_c::GetMenudpiChanged() { return TakeFlag(m_bMenudpiChanged); }
int CDPIHelper_c::GetFMdpiChanged() { return TakeFlag(m_bFMdpiChanged); }
int CDPIHelper_c::GetTabdpiChanged() { return TakeFlag(m_bTabdpiChanged); }
int CDPIHelper_c::GetDvedpiChanged() { return TakeFlag(m_bDvedpiChanged); }
int CDPIHelper_c::GetDVESheetPaneldpiChanged() { return TakeFlag(m_bDVESheetPaneldpiChanged); }

int CDPIHelper_c::is_96DPI() const { return getDPI_inUse() == 96; }
int CDPIHelper_c::is_144DPI() const { return getDPI_inUse() == 144; }
int CDPIHelper_c::is_192DPI() const { return getDPI_inUse() == 192; }
int CDPIHelper_c::is_240DPI() const { return getDPI_inUse() == 240; }
// The test is strict: exactly 96 gives 0.
int CDPIHelper_c::is_96DPIandAbove() const { return getDPI_inUse() > 96; }
// Covers only the band from 97 to 119, not everything above 96.
int CDPIHelper_c::isGreaterThan_96DPI() const {
  const int dpi = getDPI_inUse();
  return dpi > 96 && dpi < 120;
}
// Covers 120 to 143 only, so the 125 and 150 percent bitmap choices never both apply.
int CDPIHelper_c::isGreaterThanOrEqualTo_120DPI() const {
  const int dpi = getDPI_inUse();
  return dpi >= 120 && dpi < 144;
}
int CDPIHelper_c::isGreaterThanOrEqualTo_144DPI() const { return getDPI_inUse() >= 144; }
int CDPIHelper_c::use125PercentScaledBitmaps() const { return isGreaterThanOrEqualTo_120DPI(); }
int CDPIHelper_c::use150PercentScaledBitmaps() const { return isGreaterThanOrEqualTo_144DPI(); }

// Compares in 96 DPI units: a screen 1920 pixels wide at 144 DPI counts as 1280.
bool CDPIHelper_c::isResolutionAtLeast(int width, int height) const {
  return scaledScreenWidth() >= width && scaledScreenHeight() >= height;
}

// Vertical values scale with the horizontal DPI too, as every layout was designed with one factor.
int CDPIHelper_c::scaleX(int value) const { return ::MulDiv(value, getDPI_inUse(), 96); }
int CDPIHelper_c::scaleY(int value) const { return scaleX(value); }
// Reverses scaleX except for rounding: at 144 DPI, 36 goes back to 24.
int CDPIHelper_c::unscaleX(int value) const { return ::MulDiv(value, 96, getDPI_inUse()); }
int CDPIHelper_c::unscaleY(int value) const { return unscaleX(value); }
// Keeps the fraction that scaleX rounds away: 5 at 120 DPI gives 6.25.
double CDPIHelper_c::scaleDX(double value) const { return getDPI_inUse() * value / 96.0; }

void CDPIHelper_c::scalePoint(POINT* point) const {
  if (!point) return;
  point->x = scaleX(point->x);
  point->y = scaleX(point->y);
}

void CDPIHelper_c::scaleSize(SIZE* size) const {
  if (!size) return;
  size->cx = scaleX(size->cx);
  size->cy = scaleX(size->cy);
}

// Each edge is rounded by itself, so the width can differ from a scaled width: at 120 DPI edges 1
// and 2 become 1 and 3, while a width of 1 stays 1.
void CDPIHelper_c::scaleRect(RECT* rect) const {
  if (!rect) return;
  rect->left = scaleX(rect->left);
  rect->top = scaleX(rect->top);
  rect->right = scaleX(rect->right);
  rect->bottom = scaleX(rect->bottom);
}

// Converts between the two DPIs directly, whichever is in use: with the host at 96 and the system
// at 144, 20 becomes 30.
int CDPIHelper_c::scale_MorvaneToSystem(int value) const { return ::MulDiv(value, m_iSystemDpiX, m_iHostDpiX); }
int CDPIHelper_c::scale_SystemToMorvane(int value) const { return ::MulDiv(value, m_iHostDpiX, m_iSystemDpiX); }

// Scales in steps and stops at one and a half: 100 gives 125 at 130 DPI and 150 at 192 DPI.
int CDPIHelper_c::scaleModelSheetViewHeight(int value) const {
  const int dpi = getDPI_inUse();
  if (dpi >= 144) return ::MulDiv(value, 144, 96);
  if (dpi >= 120) return ::MulDiv(value, 120, 96);
  return value;
}

// Uses the system's vertical DPI even when the host DPI is in use. There are 72 points to the
// inch, so 9 points at 96 DPI are 12 pixels.
int CDPIHelper_c::pointsToPixels(int points) const { return ::MulDiv(points, m_iSystemDpiY, 72); }
// A negative LOGFONT height asks for character height rather than cell height. Here the DPI in use
// counts: 9 points at 144 give -18.
int CDPIHelper_c::getMVLogFontHeight(int points) const { return -::MulDiv(points, getDPI_inUse(), 72); }
int CDPIHelper_c::scaledScreenWidth() const { return iScaledSystemMetricX(SM_CXSCREEN); }
int CDPIHelper_c::scaledScreenHeight() const { return iScaledSystemMetricY(SM_CYSCREEN); }

int CDPIHelper_c::iScaledSystemMetricX(int index) const {
  return ::MulDiv(::GetSystemMetrics(index), 96, getDPI_inUse());
}

int CDPIHelper_c::iScaledSystemMetricY(int index) const {
  return ::MulDiv(::GetSystemMetrics(index), 96, getDPI_inUseY());
}

// Registering an element again keeps its current flag. The pointer serves only as a key and is
// never dereferenced.
void CDPIHelper_c::registerDpiAffectedElement(void* element) { m_mapDpiAffectedElements.try_emplace(element, 0); }
void CDPIHelper_c::unRegisterDpiAffectedElement(void* element) { m_mapDpiAffectedElements.erase(element); }

// An unregistered element reads as 0, the same as one that is not affected. Reading does not clear
// the flag; setElementDpiAffected does that.
int CDPIHelper_c::isElementAffectedbyDpi(void* element) const {
  const auto found = m_mapDpiAffectedElements.find(element);
  return found == m_mapDpiAffectedElements.end() ? 0 : found->second;
}

// Unknown elements are ignored rather than added.
void CDPIHelper_c::setElementDpiAffected(void* element, int flag) {
  const auto found = m_mapDpiAffectedElements.find(element);
  if (found != m_mapDpiAffectedElements.end()) found->second = flag;
}

void CDPIHelper_c::onNotifyDpiSettingChanged() {
  for (auto& entry : m_mapDpiAffectedElements) entry.second = 1;
}

// Both types switch to 40 only above 192, but at exactly 144 Button gives 32 and LargeButton still
// 20. getImageSizeSuffix repeats these limits and must change together with them.
int CDPIHelper_c::getImageSize(e_mvImageUseType type) const {
  const int s = m_iSystemDpiX;
  switch (type) {
    case e_mvImageUse_Button:
      return s > 192 ? 40 : s >= 144 ? 32 : 20;
    case e_mvImageUse_LargeButton:
      return s > 192 ? 40 : s > 144 ? 32 : 20;
    default:
      return 0;
  }
}

int CDPIHelper_c::getButtonSize(e_mvImageUseType type) const {
  switch (type) {
    case e_mvImageUse_Button:
    case e_mvImageUse_LargeButton:
      return getImageSize(type) + 4;
    // The zero size matches no known icon, so the result is scaleX(24) with the 2016 icons on and
    // 0 with them off.
    case e_mvImageUse_ButtonBitmap:
      return getDesiredBitmapImageSize(type, CSize(0, 0)).cx;
    default:
      return 0;
  }
}

CSize CDPIHelper_c::getMenuButtonSize() const {
  const int side = iShared().getButtonSize(e_mvImageUse_Button);
  return CSize(side, side);
}

int CDPIHelper_c::getToolbarImageSize() const {
  if (!m_bUseMV2016Icons) return m_iToolbarButtonSize < 24 ? 16 : 24;
  // Takes 6 pixels off the button, then the largest step that fits: 46 gives 40, a 40 pixel button
  // leaves 34 and gives 32, and anything under 38 gives 20.
  const int size = m_iToolbarButtonSize - 6;
  for (int step : {128, 96, 64, 40, 32}) {
    if (size >= step) return step;
  }
  return 20;
}

CSize CDPIHelper_c::getDesiredBitmapImageSize(e_mvImageUseType type, CSize size) const {
  const int s = m_iSystemDpiX;
  switch (type) {
    case e_mvImageUse_Toolbar:
    case e_mvImageUse_ToolbarAlt: {
      const int side = getToolbarImageSize();
      return CSize(side, side);
    }
    case e_mvImageUse_Tree:
    case e_mvImageUse_TreeState: {
      const int side = iTreeButtonSide();
      return CSize(side, side);
    }
    case e_mvImageUse_Button:
    case e_mvImageUse_LargeButton: {
      const int side = getImageSize(type);
      return CSize(side, side);
    }
    case e_mvImageUse_ButtonBitmap: {
      if (!m_bUseMV2016Icons) return size;
      // Matches a square icon at one exact system DPI. The same icon is padded differently by DPI:
      // 32 becomes 36 at 144 but 38 at 96.
      const auto is = [&](int side, int dpi) { return size.cx == side && size.cy == side && s == dpi; };
      int pad = 0;
      if (is(20, 96) || is(32, 144) || is(40, 192)) {
        pad = 4;
      } else if (is(32, 96) || is(40, 144) || is(64, 192)) {
        pad = 6;
      } else if (is(40, 96)) {
        pad = 8;
      }
      if (pad) return CSize(size.cx + pad, size.cy + pad);
      // Sizes not recognised above are kept but raised to a scaled minimum, each axis separately:
      // at 96 DPI 20 by 30 becomes 24 by 30.
      const int least = scaleX(24);
      return CSize(std::max<int>(size.cx, least), std::max<int>(size.cy, least));
    }
    case e_mvImageUse_FitPicture: {
      if (size.cx == 0 || size.cy == 0) return getDesiredBitmapImageSize(e_mvImageUse_Button, size);
      // A picture that fits the standard square for the system DPI gets that square, a larger one
      // keeps its size: at 96 DPI 16 by 16 gives 20 by 20, while 24 by 24 stays.
      const auto fits = [&](int side) { return size.cx <= side && size.cy <= side; };
      if (s <= 96 && fits(20)) return CSize(20, 20);
      if (s > 96 && s <= 144 && fits(32)) return CSize(32, 32);
      if (s > 144 && fits(40)) return CSize(40, 40);
      return size;
    }
    case e_mvImageUse_SmallIcon:
      return CSize(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON));
    case e_mvImageUse_WideButton:
      return s > 192 ? CSize(58, 40) : s > 144 ? CSize(44, 32) : CSize(29, 20);
    case e_mvImageUse_Banner:
      return s > 192 ? CSize(96, 96) : CSize(64, 64);
    case e_mvImageUse_AsGiven:
    default:
      return size;
  }
}

// An empty result means the image name carries no suffix, which is the case for all images while
// the 2016 icons are off.
CString CDPIHelper_c::getImageSizeSuffix(e_mvImageUseType type) const {
  if (!m_bUseMV2016Icons) return CString();
  const int s = m_iSystemDpiX;
  switch (type) {
    case e_mvImageUse_Button:
      return s > 192 ? CString(u"_40") : s >= 144 ? CString(u"_32") : CString();
    case e_mvImageUse_LargeButton:
    case e_mvImageUse_WideButton:
      return s > 192 ? CString(u"_40") : s > 144 ? CString(u"_32") : CString();
    case e_mvImageUse_Banner:
      return s > 192 ? CString(u"_96") : CString(u"_64");
    case e_mvImageUse_Toolbar:
    case e_mvImageUse_ToolbarAlt:
      switch (getToolbarImageSize()) {
        case 128: return CString(u"_128");
        case 96: return CString(u"_96");
        case 64: return CString(u"_64");
        case 40: return CString(u"_40");
        case 32: return CString(u"_32");
        default: return CString();
      }
    case e_mvImageUse_Tree: {
      const int h = getTreeItemHeight();
      return h >= 40 ? CString(u"_40") : h >= 32 ? CString(u"_32") : CString();
    }
    case e_mvImageUse_SmallIcon: {
      // Rounds the system's small icon width down to a listed size, so 30 gives _28. This type
      // always gets a suffix.
      const int w = ::GetSystemMetrics(SM_CXSMICON);
      if (w >= 40) return CString(u"_40");
      if (w >= 36) return CString(u"_36");
      if (w >= 32) return CString(u"_32");
      if (w >= 28) return CString(u"_28");
      if (w >= 24) return CString(u"_24");
      if (w >= 20) return CString(u"_20");
      return CString(u"_16");
    }
    default:
      return CString();
  }
}

// Goes down one size at a time. For toolbars an empty string follows _32 and ends the series;
// types other than toolbar and small icon get an empty string at once.
CString CDPIHelper_c::getSmallerImageSizeSuffix(e_mvImageUseType type, const CString& suffix) const {
  if (type == e_mvImageUse_Toolbar) {
    if (suffix == u"_128") return CString(u"_96");
    if (suffix == u"_96") return CString(u"_64");
    if (suffix == u"_64") return CString(u"_40");
    if (suffix == u"_40") return CString(u"_32");
    return CString();
  }
  if (type == e_mvImageUse_SmallIcon) {
    if (suffix == u"_40") return CString(u"_36");
    if (suffix == u"_36") return CString(u"_32");
    if (suffix == u"_32") return CString(u"_28");
    if (suffix == u"_28") return CString(u"_24");
    if (suffix == u"_24") return CString();
    return CString(u"_16");
  }
  return CString();
}

// With the 2016 icons the tab follows the image: a 46 pixel button has a 40 pixel image and a 48
// pixel tab. Otherwise only the exact button sizes 40 and 32 get larger tabs.
int CDPIHelper_c::getTabHeight() const {
  const CDPIHelper_c& shared = iShared();
  if (shared.m_bUseMV2016Icons) return shared.getToolbarImageSize() + 8;
  return shared.m_iToolbarButtonSize == 40 ? 34 : shared.m_iToolbarButtonSize == 32 ? 29 : 24;
}

int CDPIHelper_c::getTabWidth() const {
  const CDPIHelper_c& shared = iShared();
  if (shared.m_bUseMV2016Icons) return shared.getToolbarImageSize() + 20;
  return shared.m_iToolbarButtonSize == 40 ? 40 : shared.m_iToolbarButtonSize == 32 ? 34 : 28;
}

int CDPIHelper_c::getTabImageHeight() const {
  const CDPIHelper_c& shared = iShared();
  return shared.m_bUseMV2016Icons ? shared.getToolbarImageSize() : 18;
}

int CDPIHelper_c::getTabImageWidth() const {
  const CDPIHelper_c& shared = iShared();
  return shared.m_bUseMV2016Icons ? shared.getToolbarImageSize() : 16;
}

// Largest tree icon that fits the row height, with 20 as the floor.
int CDPIHelper_c::iTreeButtonSide() const {
  const int h = getTreeItemHeight();
  return h >= 40 ? 40 : h >= 32 ? 32 : 20;
}

int CDPIHelper_c::getTextTabImageHeight() const { return iTreeButtonSide(); }
int CDPIHelper_c::getTextTabImageWidth() const { return iTreeButtonSide(); }
int CDPIHelper_c::getTreeItemBtnHeight() const { return iTreeButtonSide(); }
int CDPIHelper_c::getTreeItemBtnWidth() const { return iTreeButtonSide(); }

int CDPIHelper_c::getTreeItemHeight() const {
  if (m_iTreeItemHeight == 0) calculateTreeItemHeight();
  return m_iTreeItemHeight;
}

// Takes the smaller of the scaled design height and the menu item height for the matching icon
// plus 4. With both DPIs at 144 and the 2016 icons on, 22 scales to 33, the icon is 32 and the
// menu height at least 36, so 33 wins and is then made even: 32.
void CDPIHelper_c::calculateTreeItemHeight() const {
  const int a = scaleX(m_bUseMV2016Icons ? 22 : 18);
  const int b = a >= 40 ? 40 : a >= 32 ? 32 : 20;
  const int m = iShared().getMenuItemHeight(0, b + 4, 0);
  int h = std::min(a, m);
  // Tree images are centred in the row; an even height keeps them on whole pixels.
  if (h % 2 != 0) --h;
  m_iTreeItemHeight = h;
}

int CDPIHelper_c::getMenuItemHeight(int textHeight, int imageHeight, int) const {
  int n = std::max({textHeight, imageHeight, ::GetSystemMetrics(SM_CYMENU)});
  // The heights are taken as system pixels, so they are converted when the host DPI is in use: 36
  // becomes 24 with the system at 144 and the host at 96.
  if (!m_bUseOSdpi) n = ::MulDiv(n, m_iHostDpiX, m_iSystemDpiX);
  if (m_bUseTouchSizing) n = std::max(n, 40);
  return n;
}

// The width is in 96 DPI units, whereas the system metric is compared unscaled. The result is
// remembered and only grows here; setScaledMenuItemWidth can lower it again.
int CDPIHelper_c::getMenuItemWidth(int width) {
  const int n = std::max(scaleX(width), ::GetSystemMetrics(SM_CXMENUSIZE));
  // Menus are laid out once; a later, narrower item must not shrink them.
  m_iScaledMenuItemWidth = std::max(n, m_iScaledMenuItemWidth);
  return m_iScaledMenuItemWidth;
}

CSize CDPIHelper_c::getDialogLargeButtonSize() const { return CSize(scaleX(38), scaleX(38)); }
CSize CDPIHelper_c::getDialogSmallButtonSize() const { return CSize(scaleX(24), scaleX(24)); }
int CDPIHelper_c::getGridRowHeight_Default() const { return 20; }

// The minimum is taken as final pixels and not scaled: at 144 DPI the default row is 30, and a
// minimum of 34 wins.
int CDPIHelper_c::getGridRowHeight_Scaled(int minimum) const {
  int n = std::max(scaleX(20), minimum);
  if (m_bUseTouchSizing) n = std::max(n, 40);
  return n;
}

int CDPIHelper_c::getListAndComboBoxItemHeight() const {
  int n = scaleX(16);
  if (m_bUseTouchSizing) n = std::max(n, 30);
  return n;
}

// Cuts the arrow strip from the right or bottom edge of the passed copy. The button's height sets
// the strip's size in both cases: 40 high gives a 20 wide strip at the right, 80 high a 20 high
// strip at the bottom.
CRect CDPIHelper_c::getButtonArrowRect(CRect rect, mvCMBtnDropDownType_e type) const {
  const int h = rect.bottom - rect.top;
  switch (type) {
    case mvCMBtnDropDown_Right:
      rect.left = rect.right - (h >= 40 ? 20 : 14);
      return rect;
    case mvCMBtnDropDown_Bottom:
      rect.top = rect.bottom - (h >= 120 ? 24 : h >= 70 ? 20 : 14);
      return rect;
    default:
      return CRect();
  }
}

// Uses the same limits as the Button image size, so the dialog style matches the icons: 144 to 192
// takes the 32px style, anything above takes 40px.
CString CDPIHelper_c::getMVStyleBlueDialogName() const {
  const int s = m_iSystemDpiX;
  if (s > 192) return CString(u"mvstylebluedialog40px");
  if (s >= 144) return CString(u"mvstylebluedialog32px");
  return CString(u"mvstylebluedialogsmall");
}

CString CDPIHelper_c::getMVStyleColorDialogName() const {
  const int s = m_iSystemDpiX;
  if (s > 192) return CString(u"mvstylecolordialog40px");
  if (s >= 144) return CString(u"mvstylecolordialog32px");
  return CString(u"mvstylecolordialogsmall");
}
