// The library's input-guard registration, and the guarded handling shared by every interactive control.
#pragma once

#include "mvcGuardUiInterface.h"

void mvcSetGuard(mvcGuardUiInterface* guard);
void mvcClearGuard();
mvcGuardUiInterface* mvcGetGuard();

// True when the control may go on with its handling: no guard is registered, or its Check returned.
// When the guard refuses, its reaction has run and the caller consumes the message.
bool mvcGuardPermitsInput();
