#pragma once
#include <QDate>

// The one source of "today" for the whole program; tests set it.
namespace Clock {
QDate today();
void setToday(const QDate& d); // an invalid date goes back to the computer's date
} // namespace Clock
