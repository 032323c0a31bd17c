// The real custom operation kinds for the length of one general-body test, whatever other tests of the
// program stood in for them.
#pragma once

#include <vector>

#include "CustomOperations.h"
#include "EngineFactories.h"

namespace generalbodytest {

class RealCustomOperationKinds {
 public:
  RealCustomOperationKinds() {
    for (int key = 0; key <= 9; ++key) {
      const auto kind = static_cast<Weldment::CustomOperationSelectionEnum>(key);
      m_previous.push_back(
          Weldment::CustomOperationFactory::Instance().Exchange(kind, Weldment::CustomOperationEntry(kind)));
    }
  }
  ~RealCustomOperationKinds() {
    for (int key = 0; key <= 9; ++key) {
      Weldment::CustomOperationFactory::Instance().Exchange(static_cast<Weldment::CustomOperationSelectionEnum>(key),
                                                            m_previous[static_cast<size_t>(key)]);
    }
  }
  RealCustomOperationKinds(const RealCustomOperationKinds&) = delete;
  RealCustomOperationKinds& operator=(const RealCustomOperationKinds&) = delete;

 private:
  std::vector<Weldment::CustomOperationFactory::Entry> m_previous;
};

}  // namespace generalbodytest
