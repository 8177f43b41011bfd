#pragma once
// The own firm and the currency forms each live in one row of a table without a key, and the row in use is the
// last one. Both settings dialogs show and change that row the same way; this is the part they share.

#include "controls/MarkerDialog.h"

#include <QStringList>
#include <vector>

class Database;
class QLineEdit;
class QPushButton;
class Workspace;

namespace parties {

// Text boxes Text1..TextN, "OK" (Command1) and "Отмена" (Command2), and a hidden marker box for the close protocol.
class RowDialog : public MarkerDialog {
    Q_OBJECT
public:
    // limits: the most each box takes, in the boxes' order.
    RowDialog(QWidget* owner, const QString& caption, const std::vector<int>& limits);

    int boxCount() const { return int(boxes_.size()); }
    // The texts of Text1..TextN; missing texts leave their box empty.
    void setValues(const QStringList& values);
    QStringList values() const;

protected:
    // The box of field `position` (0-based), named Text<position + 1>.
    QLineEdit* box(int position) const { return boxes_[size_t(position)]; }
    // What "OK" checks before the dialog hides; false keeps it open.
    virtual bool validate() { return true; }
    void ok() override;
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    // Subclasses call this once their layout is built: the dialog keeps the size its layout gives it.
    void fixSize();

private:
    std::vector<QLineEdit*> boxes_;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// The menu command: opens the table on its last row, first adding a row of `initial` when the table is empty (that
// row stays even if the user cancels), shows the dialog with the row, and on "OK" writes every box back into that
// row in one transaction before the dialog goes. A change that cannot be saved is reported, and the dialog stays open
// with what was typed for another try or "Отмена".
void editLastRow(Workspace& ws, RowDialog& dialog, const QString& table, const QStringList& initial);

} // namespace parties
