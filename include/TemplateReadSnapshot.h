// Holds a template's reads in one read snapshot while it lives: a template read in place otherwise takes
// its file's shared lock for every statement, most of the time of a run of short reads (a page's refresh,
// a menu priced row by row). A snapshot that someone else holds already is left for them to end.
#pragma once

#include <memory>
#include <utility>

namespace Weldment {

// `Template` is a template interface with BeginReadSnapshot and EndReadSnapshot.
template <class Template>
class TemplateReadSnapshot {
 public:
  explicit TemplateReadSnapshot(std::shared_ptr<Template> held)
      : m_template(std::move(held)), m_began(m_template && m_template->BeginReadSnapshot()) {}
  ~TemplateReadSnapshot() {
    if (m_began) m_template->EndReadSnapshot();
  }
  TemplateReadSnapshot(const TemplateReadSnapshot&) = delete;
  TemplateReadSnapshot& operator=(const TemplateReadSnapshot&) = delete;

 private:
  std::shared_ptr<Template> m_template;
  bool m_began;
};

}  // namespace Weldment
