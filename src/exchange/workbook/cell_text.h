#pragma once

#include <string>
#include <string_view>

// How a read cell becomes text: strings as they are, dates as Chinese date text, other numbers
// in their short general form, booleans as TRUE/FALSE.
namespace velquo {

struct DateTimeParts {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
};

// A spreadsheet date serial (days since the epoch, time as the fraction) in the 1900 system,
// where serial 60 is the non-existent 29 February 1900, or in the 1904 system. The time is
// rounded to the nearest second.
DateTimeParts UnpackSerialDate(double serial, bool date1904);

// "2022年7月17日", followed by "15时30分45秒", "15时30分" or "15时" as far as the time is not zero.
std::string DateCellText(const DateTimeParts& date);
// "%.13g": 12 gives "12", 0.1 + 0.2 gives "0.3".
std::string NumberCellText(double value);
std::string BoolCellText(bool value);
// A number cell: as a date when its format shows one and the serial has a date form
// (0 to 9999-12-31), otherwise as a number.
std::string NumberOrDateCellText(double value, bool isDate, bool date1904);

// Whether a cell with this number format shows a date: the built-in date and time formats, or
// a custom format with a date or time token outside quotes, escapes and colour brackets.
bool IsDateFormatId(int id);
bool IsDateFormatCode(std::string_view code);

// Parses "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS", "YYYY-MM-DDTHH:MM:SS" (fractions and zone
// ignored) or "HH:MM:SS" (date left zero); false when the text has none of these shapes or
// names a day or time that does not exist ("2023-02-30", "25:00:00").
bool ParseIsoDateTime(std::string_view text, DateTimeParts* out);

}  // namespace velquo
