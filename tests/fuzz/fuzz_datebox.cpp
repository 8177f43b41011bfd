// The date box under any keys and pastes: it always holds a date, and shows it in its format once the focus leaves.
// Qt's own parsing of the text after each key makes this the slowest target by far, so it runs apart from the number
// boxes.
#include "KeySteps.h"
#include "controls/DateBox.h"

namespace {
DateBox* date = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    date = new DateBox;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    date->setDate(QDate(2026, 12, 13));
    date->setFocus();
    int steps = 0;
    while (!in.empty() && ++steps < 64) {
        userStep(date, in);
        FUZZ_CHECK(date->date().isValid(), "the date box holds no date");
    }
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(date, &out);
    FUZZ_CHECK(date->text() == date->specialValueText() || date->text() == date->date().toString(date->displayFormat()),
               qPrintable(QStringLiteral("the date box shows \"%1\"").arg(date->text())));
    return 0;
}
