#pragma once
// The main window's caption, which is also the value of the "AUTO_PoweredBy" header line:
// the editor's save and the converters write the same text.
#include <string>

namespace klq {

// "KLQ Script Editor v." and the program's version.
inline std::string mainCaption() { return std::string("KLQ Script Editor v.") + KLQ_VERSION; }

}  // namespace klq
