#include "platform/DateText.h"

#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace klq {

std::string shortDate(std::time_t when) {
  std::tm tm{};
  ::localtime_r(&when, &tm);
  // The environment's locale for this one text only: the process's global locale, which
  // other code may rely on, stays as it is.
  std::locale locale = std::locale::classic();
  try {
    locale = std::locale("");
  } catch (const std::runtime_error&) {
    // A locale the system does not have: the classic form.
  }
  std::ostringstream out;
  out.imbue(locale);
  out << std::put_time(&tm, "%x");
  return out.str();
}

std::string shortDateToday() { return shortDate(std::time(nullptr)); }

}  // namespace klq
