#pragma once
// The VAT rate box "НДС: … %" of the document dialogs and the cash receipt order. It opens at the rate in force.
// Leaving it for another control of its window keeps the rate typed for every document and tells the window, which
// then fills itself anew at that rate; a window going away (closed, cancelled, another program brought up) keeps
// nothing. A rate out of its range is never kept: "Печать" says why through confirm().

#include "controls/NumberBox.h"

class QBoxLayout;

namespace documents {

class VatRateBox : public TextLineNumber {
    Q_OBJECT
public:
    // name: the box's name in its window's design.
    VatRateBox(const QString& name, QWidget* parent);

    // "НДС:", the box and "%" at the end of row.
    void addTo(QBoxLayout* row);
    // Shows the rate in force.
    void load();
    // The rate the window was last filled at.
    const QString& appliedRate() const { return applied_; }
    // For "Печать", the focus perhaps still in the box: false after the limits' message while the rate is out of
    // range; otherwise the rate typed is kept as leaving the box would keep it.
    bool confirm();

signals:
    // A new rate was kept: the window fills itself anew.
    void rateChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();

    QString applied_;
};

} // namespace documents
