// The document data file and the template merge: any values and cells written and read back are the same, any data
// file text is read without a crash, and any template merges.
#include "FuzzInput.h"
#include "documents/MergeTemplate.h"

using documents::DocumentData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    // Values and rows from the input: a key is "#" and a text without ":" or a line break, as keys are; rows all
    // have the first row's number of cells.
    DocumentData made;
    const int values = in.byte() % 8;
    for (int i = 0; i < values; ++i) {
        QString key = QStringLiteral("#") + in.text();
        key.remove(QLatin1Char(':')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        made.add(key, in.text());
    }
    const int cells = 1 + in.byte() % 6;
    const int rows = in.byte() % 6;
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < cells; ++c)
            row << in.text();
        made.addRow(row);
    }
    const QString templateText = in.rest();

    const DocumentData read = documents::parseDataFile(documents::dataFileText(made));
    FUZZ_CHECK(read.values.size() == made.values.size(), "a value lost or gained");
    for (qsizetype i = 0; i < made.values.size(); ++i) {
        FUZZ_CHECK(read.values[i].first == made.values[i].first, "a key changed");
        // A value is one line: its line breaks come back as spaces.
        QString value = made.values[i].second;
        value.replace(QLatin1String("\r\n"), QLatin1String(" "));
        value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        FUZZ_CHECK(read.values[i].second == value, "a value changed");
    }
    FUZZ_CHECK(read.rows == made.rows, "a row changed");

    // Any text as a data file and as a template: read and merged without a crash.
    documents::mergeLines(documents::parseDataFile(templateText), templateText.split(QLatin1Char('\n')));
    documents::mergeLines(made, templateText.split(QLatin1Char('\n')));
    return 0;
}
