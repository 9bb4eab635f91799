/*
 * Turns read cell values into text and parses ISO date texts. A serial is split into whole days
 * and seconds, the days become a civil date through CivilFromDays from a base chosen per date
 * system, and DateCellText prints the parts; IsDateFormatId and IsDateFormatCode decide whether a
 * number cell gets that treatment. ParseIsoDateTime reads fixed-width fields with ReadNumber and
 * Expect and checks them with ParseTime and IsCalendarDay.
 */
#include "exchange/workbook/cell_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace velquo {

namespace {

// Civil date of a day count relative to 1970-01-01 (proleptic Gregorian calendar).
void CivilFromDays(long long z, int* year, int* month, int* day) {
  // Moving the epoch to 0000-03-01 puts the leap day at the end of each year; an era is a 400-year
  // cycle of 146097 days. z = 0 gives era 4, day of era 135080, year of era 369, day of year 306,
  // mp 10, so 1970-01-01.
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  *year = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  *month = static_cast<int>(m);
  *day = static_cast<int>(d);
}

// Days from 1970-01-01 back to the day before 1900-01-01, to 1899-12-30 and to 1904-01-01.
constexpr long long kDays1899_12_31 = -25568;
constexpr long long kDays1899_12_30 = -25569;
constexpr long long kDays1904_01_01 = -24107;

// Reads exactly `digits` decimal digits with no sign; on failure neither *pos nor *out changes.
bool ReadNumber(std::string_view text, std::size_t* pos, std::size_t digits, int* out) {
  if (*pos + digits > text.size()) return false;
  int value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const char c = text[*pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  *pos += digits;
  *out = value;
  return true;
}

// The position moves only when the character matches.
bool Expect(std::string_view text, std::size_t* pos, char c) {
  if (*pos >= text.size() || text[*pos] != c) return false;
  ++*pos;
  return true;
}

// The ranges are checked only after all three fields are read, so "24:00:00" is rejected while
// "23:59:59" passes.
bool ParseTime(std::string_view text, std::size_t* pos, DateTimeParts* out) {
  return ReadNumber(text, pos, 2, &out->hour) && Expect(text, pos, ':') &&
         ReadNumber(text, pos, 2, &out->minute) && Expect(text, pos, ':') &&
         ReadNumber(text, pos, 2, &out->second) && out->hour < 24 && out->minute < 60 &&
         out->second < 60;
}

bool IsCalendarDay(int year, int month, int day) {
  // February is listed with 29 days and the leap rule decides the 29th: 2024-02-29 passes,
  // 1900-02-29 and 2023-02-29 do not.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month != 2 || day < 29 || leap;
}

// Bracketed sections that are elapsed-time tokens ([h], [mm], [ss]) rather than colours,
// conditions or locales.
bool IsElapsedToken(std::string_view inside) {
  // Every letter must equal the first, ignoring case: "hh" and "SS" pass, "hm", "Red" and "$-409"
  // do not.
  if (inside.empty()) return false;
  const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(inside[0])));
  if (first != 'h' && first != 'm' && first != 's') return false;
  for (char c : inside) {
    if (std::tolower(static_cast<unsigned char>(c)) != first) return false;
  }
  return true;
}

}  // namespace

DateTimeParts UnpackSerialDate(double serial, bool date1904) {
  // Rounding to whole seconds first lets a time such as 23:59:59.6 roll over into the next day.
  const long long seconds = std::llround(serial * 86400.0);
  long long days = seconds / 86400;
  long long time = seconds % 86400;
  // Integer division truncates toward zero; this turns it into floor division, so -0.25 gives day
  // -1 at 18:00:00.
  if (time < 0) {
    time += 86400;
    --days;
  }
  DateTimeParts parts;
  if (date1904) {
    CivilFromDays(kDays1904_01_01 + days, &parts.year, &parts.month, &parts.day);
  } else if (days == 60) {
    parts.year = 1900, parts.month = 2, parts.day = 29;  // the 1900 system's leap-year error
  } else {
    // Serials below 60 count from 1899-12-31, so 1 is 1900-01-01; above 60 the base moves back a
    // day past the fictitious leap day, so 61 is 1900-03-01.
    CivilFromDays((days < 60 ? kDays1899_12_31 : kDays1899_12_30) + days, &parts.year, &parts.month,
                  &parts.day);
  }
  parts.hour = static_cast<int>(time / 3600);
  parts.minute = static_cast<int>(time / 60 % 60);
  parts.second = static_cast<int>(time % 60);
  return parts;
}

std::string DateCellText(const DateTimeParts& date) {
  char buffer[96];
  int n = std::snprintf(buffer, sizeof buffer, "%d年%d月%d日", date.year, date.month, date.day);
  const std::size_t room = sizeof buffer - static_cast<std::size_t>(n);
  if (date.second != 0) {
    std::snprintf(buffer + n, room, "%d时%d分%d秒", date.hour, date.minute, date.second);
  } else if (date.minute != 0) {
    std::snprintf(buffer + n, room, "%d时%d分", date.hour, date.minute);
  } else if (date.hour != 0) {
    std::snprintf(buffer + n, room, "%d时", date.hour);
  }
  return buffer;
}

std::string NumberCellText(double value) {
  char buffer[64];
  // From 1e13 upward the output takes exponent form, so 1e15 gives "1e+15".
  std::snprintf(buffer, sizeof buffer, "%.13g", value);
  return buffer;
}

std::string BoolCellText(bool value) {
  return value ? "TRUE" : "FALSE";
}

std::string NumberOrDateCellText(double value, bool isDate, bool date1904) {
  // Serials below 0 or from 2958466 on print as numbers even under a date format.
  return isDate && value >= 0 && value < 2958466 ? DateCellText(UnpackSerialDate(value, date1904))
                                                 : NumberCellText(value);
}

bool IsDateFormatId(int id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
         (id >= 50 && id <= 58);
}

bool IsDateFormatCode(std::string_view code) {
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    // An unclosed quote makes the whole code count as no date.
    if (c == '"') {
      const std::size_t close = code.find('"', i + 1);
      if (close == std::string_view::npos) return false;
      i = close;
    } else if (c == '\\' || c == '_' || c == '*') {
      // Skipping the next character keeps "\d" or "_)" from counting as a date token.
      ++i;  // escaped literal, padding or fill character
    } else if (c == '[') {
      const std::size_t close = code.find(']', i + 1);
      if (close == std::string_view::npos) return false;
      // A bracket holding one repeated h, m or s letter is elapsed time; others, such as "[Red]"
      // or "[>100]", are skipped whole.
      if (IsElapsedToken(code.substr(i + 1, close - i - 1))) return true;
      i = close;
    } else {
      // Any d, m, y, h or s outside those sections is a date or time token, so "yyyy" and "mm:ss"
      // count while "0.00" does not.
      switch (std::tolower(static_cast<unsigned char>(c))) {
        case 'd':
        case 'm':
        case 'y':
        case 'h':
        case 's':
          return true;
        default:
          break;
      }
    }
  }
  return false;
}

bool ParseIsoDateTime(std::string_view text, DateTimeParts* out) {
  // The fields go into a local copy so that *out changes only when the whole text parses.
  DateTimeParts parts;
  std::size_t pos = 0;
  // A colon at index 2 selects the time-only shape, as in "15:30:45".
  if (text.size() >= 3 && text[2] == ':') {
    if (!ParseTime(text, &pos, &parts)) return false;
    *out = parts;
    return true;
  }
  if (!ReadNumber(text, &pos, 4, &parts.year) || !Expect(text, &pos, '-') ||
      !ReadNumber(text, &pos, 2, &parts.month) || !Expect(text, &pos, '-') ||
      !ReadNumber(text, &pos, 2, &parts.day) ||
      !IsCalendarDay(parts.year, parts.month, parts.day)) {
    return false;
  }
  // Text after the last field read is never looked at, which is how fractions and zones are
  // ignored.
  if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
    ++pos;
    if (!ParseTime(text, &pos, &parts)) return false;
  }
  *out = parts;
  return true;
}

}  // namespace velquo
