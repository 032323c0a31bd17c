// The error policy of the keyed factories: a key nobody registered creates nothing.
#pragma once

template <class Key, class Base>
class mvcDefaultFactoryError {
 public:
  typedef Key KeyType;
  typedef Base ProductType;

  static Base* OnUnknownType(const Key&) { return nullptr; }
};
