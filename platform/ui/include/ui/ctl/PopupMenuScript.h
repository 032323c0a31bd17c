// Test scripts for popup menus. TrackPopupMenu takes the next queued script (first in, first out); the
// script picks an item by command id, by text (shown text, '&' ignored) or by position path, or cancels.
// A menu tracked with no script left is tracked by a person where the modal runner gives unscripted
// modals their live form (the thread of the live display): the menu window takes the mouse and the keys
// until an entry is picked or the menu is cancelled. Anywhere else it is reported through the modal
// runner's failure handler and cancelled, so an unexpected menu fails the test instead of waiting.
#pragma once

#include <functional>
#include <vector>

#include "base/CString.h"
#include "ui/WinUserTypes.h"

namespace mrv::ui {

// What a tracked menu looked like and what was chosen.
struct PLATFORM_API PopupMenuRecord {
  HMENU menu = nullptr;
  HWND owner = nullptr;
  UINT flags = 0;
  POINT point{};
  int itemCount = 0;
  UINT picked = 0;  // 0 when cancelled or nothing could be chosen
  bool scripted = false;
  // No script: a person chose on the live display (or cancelled).
  bool live = false;
  // The window showing the menu while the script runs (a submenu opens in a window of its own).
  HWND window = nullptr;
};

class PLATFORM_API PopupMenuScript {
 public:
  // A script answers the command id chosen, 0 to cancel.
  using Script = std::function<UINT(HMENU menu, const PopupMenuRecord& record)>;
  static void Expect(Script script);
  static void PickId(UINT id);
  static void PickText(const CString& text);
  // Positions from the tracked menu down through submenus, e.g. {1, 0}.
  static void PickPosition(std::vector<int> path);
  static void Cancel();
  // What was picked on the record's menu window by input (a click on an entry, or the keys sent to it as
  // WM_KEYDOWN: arrows, Enter, Escape); 0 while nothing is, or once Escape closed it. A script answers it.
  static UINT WindowChoice(const PopupMenuRecord& record);

  static size_t Pending();
  static std::vector<PopupMenuRecord> History();
  static void Reset();

  // For TrackPopupMenu: the chosen command (0 when cancelled), recorded in the history.
  static UINT Run(PopupMenuRecord& record);
};

}  // namespace mrv::ui
