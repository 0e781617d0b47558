#pragma once
// Dates as the system writes them. One home for the short date that saves, the
// converter and the editor's "insert date" use, so that they never differ.
#include <ctime>
#include <string>

namespace klq {

// `when` as a local date in the system's short date format: the environment's time
// locale (LC_ALL, LC_TIME, LANG) writing "%x", in that locale's character set. The
// "C" locale's form ("12/18/26") when the environment names no usable locale.
std::string shortDate(std::time_t when);
// Today's date in that format.
std::string shortDateToday();

}  // namespace klq
