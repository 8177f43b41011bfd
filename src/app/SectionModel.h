#pragma once
#include "base/Sections.h"

#include <QStandardItemModel>

// The ordered model of the sections: its selected node is the current section.
namespace sections {

// TreeRefresh: the root "Kamora" (key "MainNode", image 1) with its five children, in the program's order.
void treeRefresh(QStandardItemModel& model);
// The node whose text is name, searching from the first; nullptr when there is none.
QStandardItem* find(const QStandardItemModel& model, const QString& name);
int image(const QStandardItem* node);
} // namespace sections
