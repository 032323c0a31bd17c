// An assembly report builder that writes nothing: it records every call with its arguments and hands the
// row collectors the rows a test gives it.
#pragma once

#include <string>
#include <vector>

#include "CostReport.h"

namespace assemblytest {

// Replaces the real report builder in tests of assembly code. Each override first adds its own
// name to one shared call log, so a test can check the order of steps across methods. The
// collectors then append prepared rows to the caller's vectors, while the build call keeps its
// arguments. A test must fill the row fields before the code under test asks for them, and reads
// the records afterwards.
class RecordingCostReport : public Weldment::CostReport {
 public:
  struct Build {
    CString templatePath;
    CString outputPath;
    double quantity = 0.0;
    bool hidden = false;
    bool word = false;
  };

  void Initialize(HMODULE engineResources, Weldment::AssemblyInterface* assembly) override {
    calls.push_back("Initialize");
    resources = engineResources;
    owner = assembly;
  }
  bool BuildAssemblyReport(const CString& templatePath, const CString& outputPath, double quantity, bool hidden,
                           bool word) override {
    calls.push_back("BuildAssemblyReport");
    builds.push_back({templatePath, outputPath, quantity, hidden, word});
    // The answer is fixed, so the caller goes on as after a successful build although no file
    // exists at outputPath.
    return true;
  }
  void CollectPartRows(Weldment::AssemblyConfigInterface& configuration,
                       std::vector<Weldment::ComponentCostRow>& costed,
                       std::vector<Weldment::ComponentCostRow>& purchased,
                       std::vector<Weldment::ComponentCostRow>& partshelf) override {
    Asked("CollectPartRows", configuration);
    Append(costed, partRows[0]);
    Append(purchased, partRows[1]);
    Append(partshelf, partRows[2]);
  }
  void CollectSubAssemblyRows(Weldment::AssemblyConfigInterface& configuration,
                              std::vector<Weldment::ComponentCostRow>& costed,
                              std::vector<Weldment::ComponentCostRow>& purchased,
                              std::vector<Weldment::ComponentCostRow>& excluded) override {
    Asked("CollectSubAssemblyRows", configuration);
    Append(costed, subAssemblyRows[0]);
    Append(purchased, subAssemblyRows[1]);
    Append(excluded, subAssemblyRows[2]);
  }
  void CollectTopPartRows(Weldment::AssemblyConfigInterface& configuration,
                          std::vector<Weldment::TopPartRow>& rows) override {
    Asked("CollectTopPartRows", configuration);
    Append(rows, topPartRows);
  }
  void CollectExcludedPartNames(Weldment::AssemblyConfigInterface& configuration,
                                std::vector<CString>& names) override {
    Asked("CollectExcludedPartNames", configuration);
    Append(names, excludedPartNames);
  }

  std::vector<std::string> calls;
  std::vector<Build> builds;
  // Addresses only, valid while the configurations live. Just the collectors add to this list, so
  // its indexes differ from those of calls: after Initialize and CollectPartRows, calls holds two
  // entries and this one.
  std::vector<Weldment::AssemblyConfigInterface*> askedAbout;
  HMODULE resources = nullptr;
  Weldment::AssemblyInterface* owner = nullptr;
  // Index 0 goes to costed, 1 to purchased, 2 to partshelf.
  std::vector<Weldment::ComponentCostRow> partRows[3];
  // Same order as partRows, except that index 2 goes to excluded.
  std::vector<Weldment::ComponentCostRow> subAssemblyRows[3];
  std::vector<Weldment::TopPartRow> topPartRows;
  std::vector<CString> excludedPartNames;

 private:
  void Asked(const char* call, Weldment::AssemblyConfigInterface& configuration) {
    calls.push_back(call);
    askedAbout.push_back(&configuration);
  }
  // Adds behind rows already in the target, so two calls with two prepared rows leave four.
  template <class Row>
  static void Append(std::vector<Row>& to, const std::vector<Row>& rows) {
    to.insert(to.end(), rows.begin(), rows.end());
  }
};

}  // namespace assemblytest
