#pragma once
// The details of one supplier or buyer, "Поставщик\Покупатель". The name box Text1 is the marker box of the close
// protocol. The command fills and reads the dialog through its values.

#include "controls/MarkerDialog.h"
#include "parties/ClientRecords.h"

#include <QStringList>
#include <array>

class QLineEdit;

class ClientDialog : public MarkerDialog {
    Q_OBJECT
public:
    static constexpr int fieldCount = parties::clientFieldCount;

    explicit ClientDialog(QWidget* owner);

    // The texts of Text1 .. Text14, in that order.
    QStringList fields() const;
    // Missing texts leave their box empty.
    void setFields(const QStringList& texts);
    QString name() const;

protected:
    // The name is kept without spaces at either end and must not be empty.
    void ok() override;
    // Every showing starts in the name box, also after a refused name.
    void showEvent(QShowEvent* event) override;

private:
    std::array<QLineEdit*, fieldCount> text_{};
};
