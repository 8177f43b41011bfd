/*
 * Reads and writes the VAT rate text under the shared Settings key.
 */
#include "documents/VatRate.h"

#include "base/Settings.h"

namespace documents {

QString vatRateText() {
    return Settings::get(Settings::Key::VatRate);
}

void storeVatRate(const QString& text) {
    Settings::set(Settings::Key::VatRate, text);
}

} // namespace documents
