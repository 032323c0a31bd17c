// What a tree dialog's rebuild is measured against: the same number of plain rows deleted and inserted
// under a few folders of another tree of the same kind. The rows are there from the start, as a dialog's
// are once it was built: every rebuild measured deletes them as well (a first one into empty folders took
// a third less time, and being the best of the rounds it set the floor).
#pragma once

#include <string>
#include <vector>

#include "TreeTestSupport.h"

namespace mrvbench {

class PlainRows {
 public:
  PlainRows(int folders, size_t rows) : m_rows(rows) {
    for (int i = 0; i < folders; ++i) {
      m_folders.push_back(new Row(CString::FromUtf8("Folder" + std::to_string(i))));
      m_tree.tree->InsertRootNode(m_folders.back());
    }
    Rebuild();
  }
  void Rebuild() {
    m_tree.tree->SetRedrawSuspended(true);
    for (Row* folder : m_folders) m_tree.tree->DeleteChildNodes(folder);
    for (size_t i = 0; i < m_rows; ++i)
      m_tree.tree->InsertNode(new Row(CString::FromUtf8("Row" + std::to_string(i))), m_folders[i % m_folders.size()]);
    m_tree.tree->SetRedrawSuspended(false);
  }

 private:
  class Row : public TreeViewNode {
   public:
    explicit Row(const CString& name) : TreeViewNode(nullptr) { m_name = name; }
  };
  treetest::TreeFrame m_tree{300, 400};
  std::vector<Row*> m_folders;
  size_t m_rows;
};

}  // namespace mrvbench
