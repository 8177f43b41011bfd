#pragma once
// "Восстановить из копии…": the backup copies of a database file, newest first, with what each holds and whether its
// checks pass, for the user to pick the one to put in the file's place; or a copy kept anywhere else, picked from a
// file dialog.

#include "controls/MarkerDialog.h"

class QTreeWidget;

class RestoreDialog : public MarkerDialog {
    Q_OBJECT
public:
    RestoreDialog(QWidget* owner, const QString& databasePath);
    // The copy chosen once the dialog was confirmed.
    QString chosen() const { return chosen_; }
    int copyCount() const;

    // "1.4 МБ", "312 КБ": a file's size as the list shows it.
    static QString sizeText(qint64 bytes);

protected:
    void ok() override;

private:
    void chooseOtherFile();

    QTreeWidget* list_ = nullptr;
    QString chosen_;
};
