// The input guard that every interactive control asks before it acts on a click, a key or a spin step.
#pragma once

#include "EnvironmentIsNotSafe.h"
#include "TemplateIsNotSafe.h"
#include "base/Platform.h"

class PLATFORM_API mvcGuardUiInterface {
 public:
  virtual ~mvcGuardUiInterface() = default;
  // Returns when input may proceed; throws EnvironmentIsNotSafe or TemplateIsNotSafe when not.
  virtual void Check() = 0;
  virtual void OnEnvironmentNotSafe() = 0;
  virtual void OnTemplateNotSafe() = 0;
};
