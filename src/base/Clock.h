#pragma once
#include <QDate>
#include <QDateTime>

// The one source of "today" for the whole program; tests set it.
namespace Clock {
QDate today();
void setToday(const QDate& d); // an invalid date goes back to the computer's date
// The moment: today as above, at the computer's time of day (what names a backup copy).
QDateTime now();
} // namespace Clock
