// The money and quantity boxes under any keys and pastes: the box holds a number within its limits or what it held
// before the key.
#include "KeySteps.h"
#include "controls/NumberBox.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {
TextLineDecimal* money = nullptr;
TextLineNumber* quantity = nullptr;
const QRegularExpression numberText(QStringLiteral("^\\d*([.,]\\d*)?$"));
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    money = new TextLineDecimal;
    quantity = new TextLineNumber;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    NumberBox* box = in.byte() & 1 ? static_cast<NumberBox*>(money) : quantity;
    box->setText(QString());
    QLineEdit* line = box->txtText();
    line->setFocus();
    int steps = 0;
    while (!in.empty() && ++steps < 64) {
        const QString before = box->text();
        userStep(line, in);
        const QString after = box->text();
        FUZZ_CHECK(after == before || (numberText.match(after).hasMatch() && box->limits().fits(after)),
                   qPrintable(QStringLiteral("the number box holds \"%1\" after \"%2\"").arg(after, before)));
    }
    return 0;
}
