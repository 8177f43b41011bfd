#include "documents/VatRate.h"

#include "base/Settings.h"

namespace documents {

namespace {
const QString key = QStringLiteral("NDS");
}

QString vatRateText() {
    return Settings::get(Settings::Values, key, defaultVatRate);
}

void storeVatRate(const QString& text) {
    Settings::set(Settings::Values, key, text);
}

} // namespace documents
