/*
 * A line edit that drives a ListView. Each text change selects the first row findPrefix returns.
 * Text typed into the list is moved here, so the search goes on in the box.
 */
#include "controls/SearchBox.h"

#include "controls/ListView.h"

#include <QKeyEvent>

SearchBox::SearchBox(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, &SearchBox::search);
}

void SearchBox::setList(ListView* list) {
    // Drops every connection from the old list, so only one list feeds typedIntoList.
    if (list_) disconnect(list_, nullptr, this, nullptr);
    list_ = list;
    if (list_) connect(list_, &ListView::typedText, this, &SearchBox::typedIntoList);
}

void SearchBox::keyPressEvent(QKeyEvent* event) {
    if (list_ && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        list_->setFocus();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SearchBox::search(const QString& text) {
    if (!list_) return;
    // Emptying the box hands the focus back to the list without moving its selection.
    if (text.isEmpty()) {
        list_->setFocus();
        return;
    }
    const int row = list_->findPrefix(text);
    // found is emitted only when the selection really moves.
    if (row < 0 || row == list_->currentRow()) return;
    list_->setCurrentRow(row);
    emit found(row);
}

void SearchBox::typedIntoList(const QString& text) {
    if (list_->isHidden()) return;
    // clear() raises an empty-text search that gives the list the focus, so setFocus() must come
    // after it and before setText() runs the real search.
    clear();
    setFocus();
    setText(text);
}
