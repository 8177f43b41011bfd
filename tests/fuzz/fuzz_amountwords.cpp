// Amount in words on any text: no crash; spaces mean nothing; "Минус" exactly for a negative number.
#include "FuzzInput.h"
#include "documents/AmountInWords.h"

#include <QRegularExpression>

namespace {
const documents::CurrencyWords rouble{"рубль", "рубля", "рублей", "копейка", "копейки", "копеек"};
const QRegularExpression plainNumber(QStringLiteral("^(-?)(\\d{1,12})(?:\\.(\\d{1,6}))?$"));
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const QString text = in.rest();
    const QString words = documents::AmountInWords(text, rouble);
    QString bare = text;
    bare.remove(QLatin1Char(' '));
    FUZZ_CHECK(documents::AmountInWords(bare, rouble) == words, "a space changed the words");

    const auto m = plainNumber.match(bare);
    if (m.hasMatch()) {
        // Below half a kopeck the amount rounds to nothing, and nothing has no sign.
        const bool zero =
            m.captured(2).toLongLong() == 0 && (m.captured(3) + QStringLiteral("000")).left(3).toInt() < 5;
        const bool negative = !m.captured(1).isEmpty() && !zero;
        FUZZ_CHECK(words.startsWith(QStringLiteral("Минус ")) == negative, "Минус where it does not belong");
        FUZZ_CHECK(words.count(QStringLiteral("Минус")) <= 1, "Минус twice");
        FUZZ_CHECK(!words.isEmpty(), "no words for a number");
    }
    return 0;
}
