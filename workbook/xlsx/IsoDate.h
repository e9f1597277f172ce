// Date cells written as ISO 8601 text (t="d"), which the spreadsheet reads
// as the date serial numbers its other cells hold, so that they take their
// cell's number format like any date.
#pragma once

#include <string_view>

namespace lanxi::workbook {

// "2021-01-01", "2021-01-01T10:10:10" (minutes alone, fractions of a second
// and a final "Z" allowed) or a time alone ("10:10:10", a time of day) to
// its serial in the workbook's date system. False for any other text, for a
// date that is not one, and for a date the system cannot hold (before
// 1899-12-31, the 1900 system's day 0, or 1904-01-01; after 9999-12-31).
// 1900-02-29 is day 60, as the 1900 system counts it.
bool IsoDateSerial(std::string_view text, bool date1904, double& serial);

// An ISO 8601 duration, as Strict OOXML writes a time cell ("PT24H0M0.000S",
// "P1DT12H", "-PT30M"), to its length in days. Weeks, days, hours, minutes
// and seconds, each a number with an optional fraction; years and months
// have no fixed length and are refused, as is any other text.
bool IsoDurationDays(std::string_view text, double& days);

}  // namespace lanxi::workbook
