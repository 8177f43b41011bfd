#pragma once
#include <QStandardItemModel>

// The ordered model of the sections: its selected node is the current section.
namespace sections {
inline const QString root = QStringLiteral("Kamora");
inline const QString products = QStringLiteral("Товары");
inline const QString buyers = QStringLiteral("Покупатели");
inline const QString suppliers = QStringLiteral("Поставщики");
inline const QString purchases = QStringLiteral("Приход");
inline const QString sales = QStringLiteral("Расход");

// TreeRefresh: the root "Kamora" (key "MainNode", image 1) with its five children, in the program's order.
void treeRefresh(QStandardItemModel& model);
// The node whose text is name, searching from the first; nullptr when there is none.
QStandardItem* find(const QStandardItemModel& model, const QString& name);
int image(const QStandardItem* node);
} // namespace sections
