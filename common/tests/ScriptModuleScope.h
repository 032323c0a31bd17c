// A resource module made from a test's own resource script, current while the scope lasts; afterwards the
// previous module is current again and this one is freed.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/CString.h"
#include "ui/res/ModuleState.h"
#include "ui/res/Resources.h"

class ScriptModuleScope {
 public:
  // `fileName` names the script's copy in the test's temporary folder.
  ScriptModuleScope(const char* fileName, const char* script) {
    const std::string path = ::testing::TempDir() + fileName;
    std::ofstream(path) << script;
    CString error;
    m_module = mrv::res::LoadResourceModule(CString::FromUtf8(path), &error);
    EXPECT_NE(m_module, nullptr);
    m_previous = AfxGetResourceHandle();
    AfxSetResourceHandle(m_module);
  }
  ~ScriptModuleScope() {
    AfxSetResourceHandle(m_previous);
    mrv::res::FreeResourceModule(m_module);
  }
  ScriptModuleScope(const ScriptModuleScope&) = delete;
  ScriptModuleScope& operator=(const ScriptModuleScope&) = delete;

  HINSTANCE m_module = nullptr;
  HINSTANCE m_previous = nullptr;
};
