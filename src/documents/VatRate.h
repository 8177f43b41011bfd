#pragma once
// The VAT rate the document dialogs share: the setting Settings::Key::VatRate, in percent, as the rate box shows it.

#include <QString>

namespace documents {

// The stored rate's text as it was stored, or the default when none is stored.
QString vatRateText();
// Stores the rate box's text when the box is left.
void storeVatRate(const QString& text);

} // namespace documents
