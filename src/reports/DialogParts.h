#pragma once
// What the report dialogs share: the status boxes, the date pickers and telling the user why nothing was written.

#include "reports/ReportRecords.h"
#include "reports/Reports.h"

#include "documents/TableExport.h"

#include <QGroupBox>
#include <functional>
#include <initializer_list>
#include <utility>

class QCheckBox;
class DateBox;
class QDialog;
class QPushButton;

namespace reports {

// "Все", "Оплачен" and "Отгружен" in a frame of that title; the two states are open to change only while "Все" is
// clear.
class StatusBox : public QGroupBox {
    Q_OBJECT
public:
    StatusBox(const QString& title, QWidget* parent);
    StatusFilter filter() const;

private:
    QCheckBox* all_ = nullptr;
    QCheckBox* paid_ = nullptr;
    QCheckBox* shipped_ = nullptr;
};

// A date picker under its design name, showing today.
DateBox* datePicker(const QString& name, QWidget* parent);

// The dialog's frames side by side, its "OK" and "Отмена" at the right under them.
void arrange(QDialog* dialog, std::initializer_list<QWidget*> frames, std::pair<QPushButton*, QPushButton*> buttons);

// "Excel..." and "CSV..." in the button row of a dialog laid out by arrange: the table make gives for the choices as
// they stand, or the same word as the page's when it has no rows.
void addExportButtons(QDialog* dialog, const std::function<table_export::Table()>& make);

// True when the run wrote its page; otherwise tells the user why (no rows, or a file that could not be written).
bool written(QWidget* dialog, const Outcome& outcome);

} // namespace reports
