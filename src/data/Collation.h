#pragma once
#include <QString>

// Text order as a Russian reader expects: letter case ignored, Ё beside Е; ties are broken by the exact text so the
// order is stable and total.
namespace collation {
int compare(const QString& a, const QString& b);
int compareUtf8(const char* a, int lenA, const char* b, int lenB);
} // namespace collation
