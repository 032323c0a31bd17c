// Whole-text wildcard matching: "*" any run (also empty), "?" one character, all else exact, case kept.
#pragma once

#include <string_view>

bool mvuWildcardMatch(std::u16string_view text, std::u16string_view pattern);
