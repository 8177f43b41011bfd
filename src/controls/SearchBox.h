#pragma once
// The search box over a list, as the main window and the product picker have it: what is typed finds the first row
// whose text begins with it and selects that row; an emptied box, Up and Down give the list the focus; typing while
// the list has the focus starts a new search with what was typed.

#include <QLineEdit>

class ListView;

class SearchBox : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchBox(QWidget* parent);
    // The list searched; the box is idle until it has one.
    void setList(ListView* list);

signals:
    // The search selected another row: the window shows it as moving to it with the keys would.
    void found(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void search(const QString& text);
    void typedIntoList(const QString& text);

    ListView* list_ = nullptr;
};
