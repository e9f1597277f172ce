/*
 * Parses ISO 8601 text into spreadsheet day counts. IsoDateSerial walks the text with Reader,
 * which checks fixed-width digit runs and literal characters. It turns the calendar date into a
 * day number with DaysFromCivil and shifts that to the 1900 or 1904 date system, adding any time
 * of day as a fraction. IsoDurationDays scans amounts and designators by hand and sums their
 * lengths in days. Both return false for any text they do not accept.
 */
#include "IsoDate.h"

#include <cstdint>
#include <iterator>

namespace lanxi::workbook {

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // January and February count as months of the year before, so a leap day falls at the end of
    // the counted year.
    year -= month <= 2 ? 1 : 0;
    // Floor division for negative years, so every era is a full 400 years starting at a year
    // divisible by 400.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // Day of the year counted from 1 March: March gives 0, January (month + 9 = 10) gives (1530 +
    // 2) / 5 = 306.
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Shifts the count from 0000-03-01 to 1970-01-01. For 1970-01-01: year 1969, era 4, yearOfEra
    // 369, dayOfYear 306, dayOfEra 135080, and 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Exactly `count` digits.
    bool Digits(int count, int& value) {
        // Digits are consumed as they are read, so a failure leaves the position partway; every
        // caller then returns false.
        value = 0;
        for (int i = 0; i < count; ++i) {
            if (at_ >= text_.size() || text_[at_] < '0' || text_[at_] > '9') return false;
            value = value * 10 + (text_[at_++] - '0');
        }
        return true;
    }
    bool Take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool Peek(std::size_t offset, char c) const {
        return at_ + offset < text_.size() && text_[at_ + offset] == c;
    }
    bool AtEnd() const { return at_ == text_.size(); }

    // "hh:mm", "hh:mm:ss" or "hh:mm:ss.fff": the time as a fraction of a day.
    bool Time(double& fraction) {
        int hour = 0, minute = 0, second = 0;
        if (!Digits(2, hour) || !Take(':') || !Digits(2, minute)) return false;
        double seconds = 0;
        if (Take(':')) {
            if (!Digits(2, second)) return false;
            seconds = second;
            if (Take('.')) {
                double scale = 0.1;
                int digit = 0;
                if (!Digits(1, digit)) return false;
                do {
                    seconds += digit * scale;
                    scale /= 10;
                } while (Digits(1, digit));
            }
        }
        // Ranges are checked after the whole time is read; hour 24 and second 60 are refused. The
        // fraction of a second may have any number of digits.
        if (hour > 23 || minute > 59 || second > 59) return false;
        // E.g. 12:00 gives 43200 / 86400 = 0.5.
        fraction = (hour * 3600 + minute * 60 + seconds) / 86400;
        return true;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

bool IsoDateSerial(std::string_view text, bool date1904, double& serial) {
    Reader reader(text);
    double fraction = 0;
    // A time alone is told apart by a ':' in the third place ("10:10"); a date has a digit there.
    if (reader.Peek(2, ':')) {
        if (!reader.Time(fraction)) return false;
        reader.Take('Z');
        serial = fraction;
        return reader.AtEnd();
    }
    int year = 0, month = 0, day = 0;
    if (!reader.Digits(4, year) || !reader.Take('-') || !reader.Digits(2, month) ||
        !reader.Take('-') || !reader.Digits(2, day)) {
        return false;
    }
    if (reader.Take('T') && !reader.Time(fraction)) return false;
    reader.Take('Z');
    // The day's upper bound depends on the month and is checked next.
    if (!reader.AtEnd() || month < 1 || month > 12 || day < 1) return false;
    static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 1900-02-29 is accepted only in the 1900 system, where it is counted as day 60.
    const bool leapDay1900 = !date1904 && year == 1900 && month == 2 && day == 29;
    if (day > kMonthDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0) && !leapDay1900) {
        return false;
    }

    std::int64_t days = 0;
    if (date1904) {
        days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
               DaysFromCivil(1904, 1, 1);
    } else if (leapDay1900) {
        days = 60;
    } else {
        // Counted from 1899-12-30, which puts every day from 1900-03-01 on
        // where the 1900 system's leap day left it; the days before it
        // stand one lower.
        days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
               DaysFromCivil(1899, 12, 30);
        // E.g. 1900-03-01 is 61 days after 1899-12-30 and stays 61. 1900-02-28 is 60 and becomes
        // 59, and 1900-01-01 is 2 and becomes 1.
        if (days < 61) --days;
    }
    // Refuses dates before the system's start: 1899-12-30 in the 1900 system gives 0 - 1 = -1, and
    // 1903-12-31 in the 1904 system gives -1.
    if (days < 0) return false;
    serial = static_cast<double>(days) + fraction;
    return true;
}

bool IsoDurationDays(std::string_view text, double& days) {
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++at;
    if (at >= text.size() || text[at] != 'P') return false;
    ++at;
    bool time = false, any = false;
    // The designators in the order they must come, with their length in
    // days; each at most once.
    static constexpr struct {
        char designator;
        bool inTime;
        double days;
    } kUnits[] = {{'W', false, 7},
                  {'D', false, 1},
                  {'H', true, 1.0 / 24},
                  {'M', true, 1.0 / 1440},
                  {'S', true, 1.0 / 86400}};
    // next only moves forward, so designators must come in order and each at most once. Because
    // inTime must match, an 'M' before the 'T' finds nothing and the text is refused.
    std::size_t next = 0;
    double total = 0;
    while (at < text.size()) {
        // Only the first 'T' is taken; a second one falls to the number parsing and fails for lack
        // of digits.
        if (text[at] == 'T' && !time) {
            time = true;
            ++at;
            continue;
        }
        double amount = 0;
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            amount = amount * 10 + (text[at++] - '0');
        }
        const bool whole = at > start;
        if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
            ++at;
            double scale = 0.1;
            const std::size_t fraction = at;
            for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, scale /= 10) {
                amount += (text[at] - '0') * scale;
            }
            if (at == fraction) return false;
        } else if (!whole) {
            return false;
        }
        // A number with no designator after it.
        if (at >= text.size()) return false;
        const char designator = text[at++];
        while (next < std::size(kUnits) &&
               (kUnits[next].designator != designator || kUnits[next].inTime != time)) {
            ++next;
        }
        if (next == std::size(kUnits)) return false;  // Y, month M, out of order or repeated
        total += amount * kUnits[next++].days;
        any = true;
    }
    // Refuses "P" alone and a trailing "T". E.g. "P1DT12H" gives 1 + 12/24 = 1.5 days, and
    // "-PT30M" gives -30/1440.
    if (!any || text.back() == 'T') return false;
    days = negative ? -total : total;
    return true;
}

}  // namespace lanxi::workbook
