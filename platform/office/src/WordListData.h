// The data behind a list template of the word processor's galleries.
#pragma once

#include "office/WordApplication.h"

#include "WordStory.h"

namespace mrv::office {

struct WordListTemplate::Data {
  CString name;
  detail::ListDefinition levels;
  Data();
};

}  // namespace mrv::office
