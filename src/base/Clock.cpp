/*
 * Keeps an optional fixed date that replaces the computer's date in today() and now().
 */
#include "base/Clock.h"

namespace {
QDate fixedToday;
}

QDate Clock::today() {
    return fixedToday.isValid() ? fixedToday : QDate::currentDate();
}
void Clock::setToday(const QDate& d) {
    fixedToday = d;
}
QDateTime Clock::now() {
    return QDateTime(today(), QTime::currentTime());
}
