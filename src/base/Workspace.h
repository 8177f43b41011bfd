#pragma once
// What the main window offers every command: the open database, the current section, the record list and the calls
// a command makes back. Commands receive this, never the main window itself.

#include <QString>

class Database;
class ListView;
class QWidget;

class Workspace {
public:
    virtual ~Workspace() = default;
    // The open database file, or nullptr while none is open.
    virtual Database* database() = 0;
    // The text of the current section: "Kamora", "Товары", "Покупатели", "Поставщики", "Приход" or "Расход".
    virtual QString section() const = 0;
    // The window dialogs are centred on and message boxes belong to.
    virtual QWidget* window() = 0;
    // "1" while a document dialog is opened from an order dialog, "0" from the record menus.
    virtual QString edt() const = 0;
    virtual void setEdt(const QString& value) = 0;
    // The mark of "Сетка в таблице": the order dialogs' line lists follow it.
    virtual bool gridMarked() const = 0;

    // The record list of the current section: its rows, the selected one, the key in the hidden column.
    virtual ListView* recordList() = 0;
    // What a click in the list does: shows the selected row in the preview pane while that is on.
    virtual void listClick() = 0;

    // Rebuild a section's list after a command changed the database.
    virtual void ProductsRefresh() = 0;
    virtual void ClientRefresh() = 0;
    virtual void postRefresh() = 0;
    virtual void OrderRefresh() = 0;
    virtual void prihRefresh() = 0;
};
