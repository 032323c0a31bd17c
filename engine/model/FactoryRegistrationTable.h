// Which class each factory key makes: the complete set of the engine's registrations, held as data so
// that the tests can check the registrations actually linked against it.
#pragma once

#include <cstddef>

namespace Weldment {

struct FactoryRegistration {
  const char16_t* factory;  // the factory's name inside Weldment
  int key;
  const char16_t* className;  // the class's name inside Weldment
};

extern const FactoryRegistration kFactoryRegistrations[];
extern const size_t kFactoryRegistrationCount;

}  // namespace Weldment
