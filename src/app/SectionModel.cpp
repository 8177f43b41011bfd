/*
 * Builds and searches the sections tree: one root with five children in a fixed order. Each item
 * keeps an image number, and optionally a key, under custom roles past Qt::UserRole. find matches
 * display text exactly, case-sensitively and recursively, from the top-left index, and takes the
 * first hit. image gives 0 for a null node.
 */
#include "app/SectionModel.h"

namespace {
constexpr int keyRole = Qt::UserRole + 1;
constexpr int imageRole = Qt::UserRole + 2;

QStandardItem* node(const QString& text, int image, const QString& key = QString()) {
    auto* item = new QStandardItem(text);
    item->setData(image, imageRole);
    // Only the root is given a key; the children carry text and image alone.
    if (!key.isEmpty()) item->setData(key, keyRole);
    item->setEditable(false);
    return item;
}
} // namespace

void sections::treeRefresh(QStandardItemModel& model) {
    model.clear();
    QStandardItem* top = node(root, 1, QStringLiteral("MainNode"));
    top->appendRow(node(products, 3));
    top->appendRow(node(buyers, 4));
    top->appendRow(node(suppliers, 4));
    top->appendRow(node(purchases, 5));
    top->appendRow(node(sales, 5));
    model.appendRow(top);
}

QStandardItem* sections::find(const QStandardItemModel& model, const QString& name) {
    const QModelIndexList hits = model.match(model.index(0, 0), Qt::DisplayRole, name, 1,
                                             Qt::MatchExactly | Qt::MatchRecursive | Qt::MatchCaseSensitive);
    return hits.isEmpty() ? nullptr : model.itemFromIndex(hits.constFirst());
}

int sections::image(const QStandardItem* n) {
    return n ? n->data(imageRole).toInt() : 0;
}
