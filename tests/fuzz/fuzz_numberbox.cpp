// The money and quantity boxes under any keys and pastes: the box holds a number, within its limits unless a
// deletion made it, or what it held before the key.
#include "KeySteps.h"
#include "controls/NumberBox.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {
TextLineDecimal* money = nullptr;
TextLineNumber* quantity = nullptr;
const QRegularExpression numberText(QStringLiteral("^\\d*([.,]\\d*)?$"));

// Whether after is before with characters taken out: what Backspace, Delete or a cut leave.
bool deletedFrom(const QString& before, const QString& after) {
    qsizetype i = 0;
    for (QChar c : before)
        if (i < after.size() && after.at(i) == c) ++i;
    return i == after.size() && after.size() < before.size();
}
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
        // A typed character or a paste keeps the box's limits. A deletion may join the whole part to the decimals
        // ("15,0" without its comma is 150): it still leaves a number, and the dialog's OK refuses it with the
        // box's message, as a user who means 150 expects.
        FUZZ_CHECK(after == before || (numberText.match(after).hasMatch() &&
                                       (box->limits().fits(after) || deletedFrom(before, after))),
                   qPrintable(QStringLiteral("the number box holds \"%1\" after \"%2\"").arg(after, before)));
    }
    return 0;
}
