#pragma once
// The names of the main window's sections: the text of each node, which is also what commands compare the current
// section with.

#include <QString>

namespace sections {
inline const QString root = QStringLiteral("Kamora");
inline const QString products = QStringLiteral("Товары");
inline const QString buyers = QStringLiteral("Покупатели");
inline const QString suppliers = QStringLiteral("Поставщики");
inline const QString purchases = QStringLiteral("Приход");
inline const QString sales = QStringLiteral("Расход");
} // namespace sections
