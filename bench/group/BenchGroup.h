// The table of a benchmark program's members, compiled for each program (BenchGroupTable.cpp) beside the
// entry every program shares (BenchGroupMain.cpp). It includes nothing: a program's own compile is that
// table alone.
#pragma once

namespace mrv::benchgroup {
struct Member {
  const char* name;
  int (*main)(int, char**);
};
extern const Member kMembers[];
extern const int kMemberCount;
}  // namespace mrv::benchgroup
