// Wildcard matching for the watcher's include and exclude patterns.
#include "mvuWildcardMatch.h"

bool mvuWildcardMatch(std::u16string_view text, std::u16string_view pattern) {
  // Greedy with one backtrack point: the last "*" seen absorbs one more character on a mismatch.
  size_t t = 0, p = 0;
  size_t starP = std::u16string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starT = t;
    } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == text[t])) {
      ++t;
      ++p;
    } else if (starP != std::u16string_view::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}
