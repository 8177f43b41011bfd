#pragma once
// The details of one supplier or buyer. The dialog never closes itself: OK and Cancel only hide it, and the command
// that showed it reads the name box Text1 to learn which ("-cancel-" means cancelled), then unloads it.

#include <QDialog>
#include <QStringList>
#include <array>

class QCloseEvent;
class QLineEdit;
class QPushButton;

class ClientDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int fieldCount = 14;

    explicit ClientDialog(QWidget* owner);

    // Text1 .. Text14, n from 1.
    QLineEdit* field(int n) const;
    // The texts of Text1 .. Text14, in that order.
    QStringList fields() const;
    // Missing texts leave their box empty.
    void setFields(const QStringList& texts);
    QString name() const;

    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Shows the dialog modally; true when the user confirmed it with OK, false for every way of cancelling.
    bool run();
    // Lets the dialog close for good; the caller destroys it afterwards.
    void unload();

    // Hides the dialog as cancelled: "-cancel-" in Text1.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void okClicked();

    std::array<QLineEdit*, fieldCount> text_{};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
