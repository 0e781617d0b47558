#pragma once
// The one pair of converters between Qt strings and the core's byte strings. The core's
// paths and window texts are UTF-8 here; text in the document code page goes through
// CodePage (AppContext::shown), never through these.
#include <QString>

#include <string>
#include <string_view>

namespace klq::ui {

inline std::string bytesOf(const QString& text) { return text.toStdString(); }
inline QString textOf(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

}  // namespace klq::ui
