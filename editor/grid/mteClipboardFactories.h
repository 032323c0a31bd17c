// The process-wide factories of the clipboard readers and writers, keyed by format. Formats 2 and 3 are
// registered when the library loads; format 1 has no entry.
#pragma once

#include "mteClipboardFormats.h"
#include "mteClipboardReaderInterface.h"
#include "mteClipboardWriterInterface.h"
#include "mvcDefaultFactoryError.h"
#include "mvuFactory.h"
#include "singleton.h"

namespace Weldment {

class mteClipboardRFactory
    : public mvuFactory<mteClipboardReaderInterface, mvuDefaultParam, mvuDefaultParam, mvuDefaultParam,
                        mvuDefaultParam, mvuDefaultParam, mvuDefaultParam,
                        mvcDefaultFactoryError<mteClipboardFormatsEnum, mteClipboardReaderInterface>>,
      public singleton<mteClipboardRFactory> {
 public:
  // A new object made from `existing`; null for a format without an entry or a null object.
  mteClipboardReaderInterface* CreateCopy(mteClipboardFormatsEnum format, mteClipboardReaderInterface* existing) {
    return CreateFrom(format, existing);
  }

 private:
  friend class singleton<mteClipboardRFactory>;
  mteClipboardRFactory() = default;
};

class mteClipboardWFactory
    : public mvuFactory<mteClipboardWriterInterface, mvuDefaultParam, mvuDefaultParam, mvuDefaultParam,
                        mvuDefaultParam, mvuDefaultParam, mvuDefaultParam,
                        mvcDefaultFactoryError<mteClipboardFormatsEnum, mteClipboardWriterInterface>>,
      public singleton<mteClipboardWFactory> {
 public:
  mteClipboardWriterInterface* CreateCopy(mteClipboardFormatsEnum format, mteClipboardWriterInterface* existing) {
    return CreateFrom(format, existing);
  }

 private:
  friend class singleton<mteClipboardWFactory>;
  mteClipboardWFactory() = default;
};

// True once formats 2 and 3 are registered in both factories (at library load).
bool mteClipboardFactoriesRegistered();

}  // namespace Weldment
