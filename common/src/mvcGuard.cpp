// One guard pointer per library; the pane registers its guard for as long as it exists.
#include "mvcGuard.h"

namespace {
mvcGuardUiInterface* g_pGuard = nullptr;
}  // namespace

void mvcSetGuard(mvcGuardUiInterface* guard) { g_pGuard = guard; }

void mvcClearGuard() { g_pGuard = nullptr; }

mvcGuardUiInterface* mvcGetGuard() { return g_pGuard; }

bool mvcGuardPermitsInput() {
  mvcGuardUiInterface* guard = mvcGetGuard();
  if (!guard) return true;
  try {
    guard->Check();
    return true;
  } catch (EnvironmentIsNotSafe) {
    // The reaction may clear or replace the guard, so it is looked up again.
    if (mvcGuardUiInterface* current = mvcGetGuard()) current->OnEnvironmentNotSafe();
  } catch (TemplateIsNotSafe) {
    if (mvcGuardUiInterface* current = mvcGetGuard()) current->OnTemplateNotSafe();
  }
  return false;
}
