// Process-wide single instance of a class, made on first use and never destroyed. Used as the base of
// every keyed factory so that static registrations and later lookups reach the same object.
#pragma once

template <class T>
class singleton {
 public:
  // The instance is created with new and deliberately never deleted: registrations made during static
  // initialisation of a library must survive until the last static destructor of the process has run.
  // common is linked into each deliverable with hidden visibility, so each library has its own instance.
  static T& Instance() {
    static T* instance = new T;
    return *instance;
  }

 protected:
  singleton() = default;
  ~singleton() = default;
};
