#pragma once
// The one text order of the program: the Russian rules of the Unicode collation (ICU's "ru"), letter case ignored,
// Ё as Е with a mark, Cyrillic before Latin. The engine's ORDER BY and the lists' sorter both use it, so a list and
// a report of the same names agree. Texts the rules hold equal are ordered by their bytes, so the engine's order is
// total and stable.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace collation {
// Negative, 0 or positive as a stands before, with or after b.
int compare(QStringView a, QStringView b);
int compareUtf8(const char* a, int lenA, const char* b, int lenB);
// The rules alone, without the bytes: 0 for texts that differ only in letter case.
int compareRules(QStringView a, QStringView b);
// A key whose byte order (memcmp, shorter first on a tie) is compareRules' order: a list of thousands of texts keys
// each once and then compares bytes.
QByteArray sortKey(QStringView text);
} // namespace collation
