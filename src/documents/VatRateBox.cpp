/*
 * A number box for the VAT rate. load shows the stored rate and records it as applied_. apply
 * stores a rate that has changed and passes the limits, then emits rateChanged. Leaving the text
 * field calls apply through eventFilter unless the focus went because the window lost activation,
 * and confirm does the same for printing once the limits hold.
 */
#include "documents/VatRateBox.h"

#include "documents/VatRate.h"

#include <QBoxLayout>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

namespace documents {

VatRateBox::VatRateBox(const QString& name, QWidget* parent) : TextLineNumber(parent) {
    setObjectName(name);
    setLimits(NumberLimits::vatRate());
    // Wide enough for five digits plus a margin.
    setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    txtText()->installEventFilter(this);
}

void VatRateBox::addTo(QBoxLayout* row) {
    auto* label = new QLabel(QStringLiteral("НДС:"), parentWidget());
    label->setBuddy(this);
    row->addWidget(label);
    row->addWidget(this);
    row->addWidget(new QLabel(QStringLiteral("%"), parentWidget()));
}

void VatRateBox::load() {
    setText(vatRateText());
    applied_ = text();
}

bool VatRateBox::confirm() {
    if (!confirmLimits()) return false;
    apply();
    return true;
}

void VatRateBox::apply() {
    // An unchanged or out-of-range rate stores nothing and emits nothing, so the window refills
    // only on a real change.
    if (text() == applied_ || !admitted()) return;
    storeVatRate(text());
    applied_ = text();
    emit rateChanged();
}

bool VatRateBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtText() && event->type() == QEvent::FocusOut) {
        // The box takes its final form first, so that the rate kept is the one it shows.
        watched->event(event);
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) apply();
        return true;
    }
    return TextLineNumber::eventFilter(watched, event);
}

} // namespace documents
