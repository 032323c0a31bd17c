// The system colours (the default light scheme) and their stock brushes.
#include <array>

#include "GdiObjects.h"

using namespace mrv::ui::draw;

namespace {

// Keeps one process-wide table of system colours, read and changed by index under the GDI lock,
// and a matching set of stock brushes. Each brush records its index rather than a colour, so
// changing the table leaves the brushes as they are.
constexpr int kSysColorCount = COLOR_MENUBAR + 1;

// Entries stand in COLOR_ index order. Callers hold GdiLock while using the returned reference.
std::array<COLORREF, kSysColorCount>& Colors() {
  static std::array<COLORREF, kSysColorCount> colors = {
      RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
      RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
      RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
      RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234), RGB(215, 228, 242), RGB(0, 120, 215),
      RGB(240, 240, 240)};
  return colors;
}

}  // namespace

DWORD GetSysColor(int index) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  // An index out of range gives 0, which is also black.
  return (index >= 0 && index < kSysColorCount) ? Colors()[index] : 0;
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= kSysColorCount) return nullptr;
  static HBRUSH brushes[kSysColorCount] = {};
  static std::once_flag once;
  // All brushes are made together on the first valid request, and later calls return the same
  // handles.
  std::call_once(once, [] {
    for (int i = 0; i < kSysColorCount; ++i) {
      auto b = std::make_shared<BrushObject>();
      b->sysColor = i;
      b->stock = true;
      brushes[i] = static_cast<HBRUSH>(ObjectTable::Insert(b));
    }
  });
  return brushes[index];
}

BOOL SetSysColors(int count, const INT* indices, const COLORREF* values) {
  if (count < 0 || (count > 0 && (!indices || !values))) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  // Indices out of range are skipped without failing the call; one lock covers the batch, so
  // GetSysColor never sees it half applied.
  for (int i = 0; i < count; ++i)
    if (indices[i] >= 0 && indices[i] < kSysColorCount) Colors()[indices[i]] = values[i] & 0x00FFFFFF;
  return TRUE;
}
