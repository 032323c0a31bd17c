// Built without the X11 packages: the window system stays headless and says why.
#include "ui/WindowSystem.h"

namespace mrv::ui {

bool WindowSystem::UseLiveDisplay(const char*, std::string* error) {
  if (error) *error = "this build has no live display (the X11 packages were missing; run scripts/setup)";
  return false;
}

bool WindowSystem::HasLiveDisplay() { return false; }

bool WindowSystem::IsLiveDisplayThread() { return false; }

void WindowSystem::StopLiveDisplay() {}

void WindowSystem::PresentLiveDisplay() {}

uint32_t WindowSystem::LiveWindowId(HWND) { return 0; }

}  // namespace mrv::ui
