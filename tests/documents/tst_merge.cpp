/*
 * Tests the document merge end to end: a DocumentData's keyed values and rows are written as
 * data-file text, parsed back, and merged line by line into an HTML template whose marked block
 * repeats once per row. The helpers pair parseDataFile with mergeLines, so most cases read as data
 * text in, template lines in, merged lines out. Further cases drive makeDocument through real
 * files in a TestEnvironment, where the program folder set through Paths must be cleared at the
 * end. The last cases check the inserted head, the page split read from a paging comment, row
 * heights, and the per-page sums, titles and headers of a paged table.
 */
#include "TestFiles.h"
#include "base/Paths.h"
#include "documents/Html.h"
#include "documents/MergeTemplate.h"
#include "documents/Pagination.h"

#include <QDir>
#include <QFile>
#include <QTest>

using documents::DocumentData;

namespace {

// The expected outputs show the merge putting this marker, led by a lone LF, right after the
// produced rows, even when there are none; the document test counts on it being the page's only LF
// without a CR.
const QString rowsEnd = QStringLiteral("\n<!-begintable-->");

// A two-cell row table between a head and a foot line.
const QStringList twoCellTable = {"<table>", "<!--starttable-->", "<tr><td>",        "#1",      "</td><td>",
                                  "#2",      "</td></tr>",        "<!--endtable-->", "</table>"};

// Parses the data text first, so every case checks parseDataFile and mergeLines together, the way
// a document read back from its data file is merged.
QStringList merge(const QString& dataText, const QStringList& templateLines) {
    return documents::mergeLines(documents::parseDataFile(dataText), templateLines);
}

// Returns an empty array when the file cannot be opened, so a missing output fails the comparison
// that follows instead of stopping the run.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY here returns from this helper only; the failure is still recorded against the running
// test. Truncate drops whatever the file held before.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// Each private slot is one Qt Test case; a slot ending in _data adds rows that the slot of the
// same name without the suffix reads through QFETCH or QTEST.
class TestMerge : public QObject {
    Q_OBJECT
private slots:
    void dataFileLines() {
        DocumentData data;
        data.add("#документ", "Накладная № 7 от 01.02.2024");
        data.add("#скидка", "5%");
        data.add("#основание", "Договор: поставка\r\nпо счёту");
        data.addRow({"1", "Гвозди", "кг"});
        // Each value is written as key, colon, value and CR LF, with the value's own line break
        // turned into one space; the row follows after a percent sign, with a semicolon after
        // every cell.
        QCOMPARE(documents::dataFileText(data), QStringLiteral("#документ:Накладная № 7 от 01.02.2024\r\n"
                                                               "#скидка:5%\r\n"
                                                               "#основание:Договор: поставка по счёту\r\n"
                                                               "%1;Гвозди;кг;\r\n"));
        // The value runs past further colons.
        const DocumentData back = documents::parseDataFile(documents::dataFileText(data));
        // Parsing splits a value line at its first colon only, so the third value keeps "Договор:
        // поставка" whole, and the collapsed line break stays a single space after the round trip.
        QCOMPARE(back.values.size(), 3);
        QCOMPARE(back.values[2].first, QStringLiteral("#основание"));
        QCOMPARE(back.values[2].second, QStringLiteral("Договор: поставка по счёту"));
    }

    // Whatever a cell holds, the merge gets back exactly the text that was written, in its own cell.
    void cellsComeBackAsWritten_data() {
        // Each row is cell text that could be misread on the way back: the semicolons that part
        // cells, percent signs, text that already looks like a percent code, markup, line breaks
        // and an empty cell.
        QTest::addColumn<QString>("cell");
        QTest::newRow("semicolon") << "Гвозди; 100 мм";
        QTest::newRow("semicolons only") << ";;";
        QTest::newRow("percent") << "Скидка 5%";
        QTest::newRow("a code as text") << "%3B and %25";
        QTest::newRow("markup") << "<b>x</b> & 'y'";
        QTest::newRow("line breaks") << "a\r\nb\nc";
        QTest::newRow("empty") << "";
    }
    void cellsComeBackAsWritten() {
        QFETCH(QString, cell);
        DocumentData data;
        data.addRow({"1", cell, "last"});
        // Unlike a value, a cell keeps its line breaks; the three cells must return unchanged, so
        // whatever form the writer gives a semicolon, percent sign or break inside a cell, the
        // parser undoes it exactly once.
        const DocumentData back = documents::parseDataFile(documents::dataFileText(data));
        QCOMPARE(back.rows.size(), 1);
        QCOMPARE(back.rows[0], QStringList({"1", cell, "last"}));
    }

    // Rows as a hand-made data file gives them: the first row fixes the cells of every row.
    void rowsOfAForeignFile() {
        // The first row has three cells, so every row gets three: a longer row is cut, a shorter
        // one is padded with empty cells, and text after the last semicolon is dropped. "just a
        // line" neither starts with a percent sign nor becomes a value.
        const DocumentData data = documents::parseDataFile("%a;b;c;\r\n"
                                                           "just a line\r\n"
                                                           "%d;e;f;g;\r\n"
                                                           "%h;\r\n"
                                                           "%i;j;k;after the last\r\n");
        QCOMPARE(data.rows.size(), 4);
        QCOMPARE(data.rows[0], QStringList({"a", "b", "c"}));
        QCOMPARE(data.rows[1], QStringList({"d", "e", "f"}));
        QCOMPARE(data.rows[2], QStringList({"h", "", ""}));
        QCOMPARE(data.rows[3], QStringList({"i", "j", "k"}));
        QVERIFY(data.values.isEmpty());
    }

    void values_data() {
        QTest::addColumn<QString>("dataText");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("merged");
        // The two keys share a prefix, so replacing the shorter one first would spoil the longer;
        // the first two rows show the longer key matched whole and the shorter one still working
        // alone.
        const QString sums = "#всего_сумма:10.00\r\n#всего_сумма_вал:10.00 руб.\r\n";
        QTest::newRow("longer key wins") << sums << "<td>#всего_сумма_вал</td>"
                                         << "<td>10.00 руб.</td>";
        QTest::newRow("shorter key alone") << sums << "<td>#всего_сумма</td>"
                                           << "<td>10.00</td>";
        // Every occurrence of the key on the line is replaced, not only the first.
        QTest::newRow("every occurrence") << "#n:5\r\n"
                                          << "#n of #n"
                                          << "5 of 5";
        // With two known keys on one line only one is replaced, here the key written later in the
        // data file, so #a stays; the next row swaps the file order and the other key wins.
        QTest::newRow("two keys: the later one only") << "#a:1\r\n#b:2\r\n"
                                                      << "#a and #b"
                                                      << "#a and 2";
        QTest::newRow("two keys: order in the file decides") << "#b:2\r\n#a:1\r\n"
                                                             << "#a and #b"
                                                             << "1 and #b";
        // A key absent from the data stays in the page as written; so does a key that differs only
        // in letter case.
        QTest::newRow("unknown key stays") << "#a:1\r\n"
                                           << "#покупатель_название"
                                           << "#покупатель_название";
        QTest::newRow("case matters") << "#Ключ:1\r\n"
                                      << "#ключ"
                                      << "#ключ";
        // The value is HTML-escaped: angle brackets, ampersand, double and single quote become
        // entities, so it shows as typed rather than as markup.
        QTest::newRow("value is text") << "#имя:<b>A&B</b> \"O'Neil\"\r\n"
                                       << "<p>#имя</p>"
                                       << "<p>&lt;b&gt;A&amp;B&lt;/b&gt; &quot;O&#39;Neil&quot;</p>";
        // The value of #a is itself key-shaped text; it goes in as written.
        QTest::newRow("value naming a key") << "#a:#b\r\n#x:1\r\n"
                                            << "#a"
                                            << "#b";
    }
    void values() {
        QFETCH(QString, dataText);
        QFETCH(QString, line);
        QFETCH(QString, merged);
        // The line under test sits between two plain lines outside any table, showing that values
        // are replaced line by line and that the line count is kept.
        QCOMPARE(merge(dataText, {"<p>", line, "</p>"}), QStringList({"<p>", merged, "</p>"}));
    }

    void rows() {
        // Two rows of two cells: the start marker line disappears, both rows' block lines are
        // joined into one line ending with the rows end marker, cells are escaped as values are,
        // and the value #t, absent from the template, leaves no trace.
        const QStringList page = merge("#t:Итог\r\n%a;b;\r\n%c;<d>;\r\n", twoCellTable);
        QCOMPARE(page,
                 QStringList({"<table>", "<tr><td>a</td><td>b</td></tr><tr><td>c</td><td>&lt;d&gt;</td></tr>" + rowsEnd,
                              "<!--endtable-->", "</table>"}));
    }

    void placeholders() {
        QStringList tpl = {"<!--starttable-->", "#1", "|", "#10", "|", "#1</td>", "|", "#12", "|", "#01", "|", "#t",
                           "<!--endtable-->"};
        QString cells;
        // Eleven cells c1 to c11, except that cell 2 holds the text "#1", so any second pass over
        // cell text would show.
        for (int i = 1; i <= 11; ++i)
            cells += i == 2 ? QStringLiteral("#1;") : QStringLiteral("c%1;").arg(i);
        // Eleven cells: #10 is a cell and #1 is cell 1, but not inside a longer line, not past the last cell and not
        // with a leading zero; a cell's own text is never read again, and keys stay as written in the rows.
        const QStringList page = merge("#t:key\r\n%" + cells + "\r\n", tpl);
        // The "|" template lines are copied as they are and the block's lines are joined without a
        // separator, giving one line per row.
        QCOMPARE(page, QStringList({"c1|c10|#1</td>|#12|#01|#t" + rowsEnd, "<!--endtable-->"}));
        // Cell 2 now goes where #1 stood; its text "#1" comes out as written and is not taken for
        // cell 1.
        tpl[1] = "#2";
        QCOMPARE(merge("%" + cells + "\r\n", tpl).first(), "#1|c10|#1</td>|#12|#01|#t" + rowsEnd);
    }

    void tableWithoutRows() {
        // With no rows the block yields only the rows end marker, while the head, the end marker
        // and the foot stay; the start marker line is gone.
        QCOMPARE(merge("#t:1\r\n", twoCellTable), QStringList({"<table>", rowsEnd, "<!--endtable-->", "</table>"}));
    }

    void rowsWithoutTable() {
        const QStringList tpl = {"<p>#t</p>", "<p>#1</p>"};
        // Without a start marker there is no block: the rows go unused, #1 stays literal, and
        // values are still replaced.
        QCOMPARE(merge("#t:1\r\n%a;b;\r\n", tpl), QStringList({"<p>1</p>", "<p>#1</p>"}));
    }

    // The block then runs to the end of the template, and nothing after the produced rows is left.
    void endMarkerMissing() {
        const QStringList tpl = {"<table>", "<!--starttable-->", "<tr><td>", "#1", "</td></tr>", "</table>", "<p>end"};
        // Each row repeats every line after the start marker, the closing table tag and the
        // trailing paragraph included, and the rows end marker follows the last row.
        QCOMPARE(
            merge("%a;\r\n%b;\r\n", tpl),
            QStringList({"<table>", "<tr><td>a</td></tr></table><p>end<tr><td>b</td></tr></table><p>end" + rowsEnd}));
    }

    // A whole document through the files: the data file written, merged with a template from the program folder's
    // reports into the working folder's out.htm.
    void document() {
        TestEnvironment env;
        // TestEnvironment gives a temporary working folder; the template goes under the program
        // folder's reports, with a UTF-8 byte order mark and CR LF line ends.
        QDir(env.dir()).mkpath("program/reports");
        Paths::setProgramDir(env.file("program"));
        writeFile(env.file("program/reports/t.htm"),
                  "\xEF\xBB\xBF<html><head><title>#документ</title></head><body>\r\n"
                  "<table><thead><tr><th>N</th><th>Товар</th></tr></thead>\r\n"
                  "<!--starttable-->\r\n<tr><td>\r\n#1\r\n</td><td>\r\n#2\r\n</td></tr>\r\n<!--endtable-->\r\n"
                  "</table></body></html>\r\n");
        DocumentData data;
        data.add("#документ", "Счёт <№ 1> & 'копия'");
        data.addRow({"1", "Гвозди; 100 мм"});
        data.addRow({"2", "<b>x</b>"});
        data.addRow({"3", "A&B O'Brien"});
        // An empty string from makeDocument means success; on failure it returns the message, as
        // the missing template test shows.
        QCOMPARE(documents::makeDocument(data, "t.htm"), QString());

        // The data file is written beside the page, as the UTF-8 bytes of dataFileText.
        QCOMPARE(readAll(Paths::workFile("out.dat")), documents::dataFileText(data).toUtf8());
        const QByteArray out = readAll(Paths::workFile("out.htm"));
        // The page keeps the template's byte order mark and gets a charset meta and the print
        // style right after the head tag.
        QVERIFY(out.startsWith("\xEF\xBB\xBF<html><head><meta charset=\"utf-8\"><style>"));
        // Skips the three bytes of the byte order mark before decoding.
        const QString text = QString::fromUtf8(out.mid(3));
        // "@page" comes from the inserted print style.
        QVERIFY(text.contains("@page"));
        QVERIFY(text.contains("<title>Счёт &lt;№ 1&gt; &amp; &#39;копия&#39;</title>"));
        QVERIFY(text.contains("<tr><td>1</td><td>Гвозди; 100 мм</td></tr>"
                              "<tr><td>2</td><td>&lt;b&gt;x&lt;/b&gt;</td></tr>"
                              "<tr><td>3</td><td>A&amp;B O&#39;Brien</td></tr>\n<!-begintable-->\r\n"
                              "<!--endtable-->\r\n</table></body></html>\r\n"));
        // No cell placeholder survives: #1 and #2 stood inside the block and every row filled
        // them.
        QVERIFY(!text.contains("#1"));
        QCOMPARE(text.count("\r\n"), text.count("\n") - 1); // CR LF line ends; the one lone LF ends the rows
        // Clears the program folder so later tests do not look for templates in this temporary
        // one.
        Paths::setProgramDir(QString());
    }

    void encodingDeclaredOnce_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("head");
        const QString meta = "<meta charset=\"utf-8\">";
        // The style element comes from the same function the merge uses, so the rows compare where
        // it goes, not its text.
        const QString style = documents::printStyleElement();
        // The head tag is found whatever its letter case and attributes; meta and style go right
        // after its closing bracket.
        QTest::newRow("head") << "<HTML><Head lang=ru>x"
                              << "<HTML><Head lang=ru>" + meta + style + "x";
        // A page declaring its own charset gets only the style, placed before its meta, so the
        // encoding is declared once.
        QTest::newRow("own charset kept")
            << "<html><head><meta http-equiv=Content-Type content=\"text/html; charset=utf-8\">"
            << "<html><head>" + style + "<meta http-equiv=Content-Type content=\"text/html; charset=utf-8\">";
        // Without a head tag one is made right after the html tag, holding the meta and the style.
        QTest::newRow("no head") << "<html><body>x"
                                 << "<html><head>" + meta + style + "</head><body>x";
        // With neither tag the meta and style are put before the first line's text.
        QTest::newRow("no html") << "<p>x" << meta + style + "<p>x";
    }
    void encodingDeclaredOnce() {
        QFETCH(QString, page);
        QFETCH(QString, head);
        // Only the first line changes; the second, "y", must come back untouched.
        QCOMPARE(documents::withDocumentHead({page, "y"}), QStringList({head, "y"}));
        // table-header-group is the CSS display value that lets a printed table repeat its header
        // on each page.
        QVERIFY(documents::printStyleElement().contains("table-header-group"));
    }

    void missingTemplate() {
        TestEnvironment env;
        Paths::setProgramDir(env.dir());
        // An older page stands where the new one would go, to show that a failed run leaves none
        // behind.
        writeFile(Paths::workFile("out.htm"), "an earlier document");
        // templatePath gives the path under the program folder's reports, which the message must
        // name with the platform's separators.
        const QString tpl = documents::templatePath("nakl.htm");
        QCOMPARE(documents::makeDocument(DocumentData(), "nakl.htm"),
                 QStringLiteral("Не найден шаблон документа «%1»").arg(QDir::toNativeSeparators(tpl)));
        // The earlier page is gone although no new one could be made.
        QVERIFY(!QFile::exists(Paths::workFile("out.htm")));
        // A folder in the template's place cannot be read either.
        QDir(env.dir()).mkpath("reports/nakl.htm");
        // A folder named like the template fails the read the same way.
        QVERIFY(documents::makeDocument(DocumentData(), "nakl.htm").startsWith("Не найден шаблон документа"));
        Paths::setProgramDir(QString());
    }

    // A working file that cannot be written is told, whether it is the data file or the page.
    void workingFileNotWritten_data() {
        QTest::addColumn<QString>("blocked");
        QTest::newRow("data file") << "out.dat";
        QTest::newRow("page") << "out.htm";
    }
    void workingFileNotWritten() {
        QFETCH(QString, blocked);
        TestEnvironment env;
        QDir(env.dir()).mkpath("reports");
        Paths::setProgramDir(env.dir());
        writeFile(env.file("reports/t.htm"), "<html>\r\n");
        // A folder with something inside it stands where the data file or the page must be
        // written, so writing that file fails.
        QDir(Paths::workDir()).mkpath(blocked + "/inside");
        // The message names the blocked file with native separators, whichever of the two it is.
        QCOMPARE(
            documents::makeDocument(DocumentData(), "t.htm"),
            QStringLiteral("Не удалось записать файл «%1».").arg(QDir::toNativeSeparators(Paths::workFile(blocked))));
        Paths::setProgramDir(QString());
    }

    // Rows go onto pages as far as they fit; the last page keeps room for what follows the table and at least one
    // row beside it, so the signatures never stand alone. Heights in tenths of a millimetre, the paging line in mm.
    void splitPages_data() {
        QTest::addColumn<QString>("paging");
        QTest::addColumn<QList<int>>("costs");
        QTest::addColumn<QList<int>>("pages");
        // In tenths: page 1 holds 100, later pages 120 and the part after the table 30, so with
        // rows of cost 10 page 1 takes ten rows and each later page twelve.
        const QString mm = "first=10 next=12 footer=3 row=1";
        const QList<int> forty(40, 10);
        // No paging comment in the template means no split: all forty rows on one page.
        QTest::newRow("no paging line") << "" << forty << QList<int>{40};
        // No rows still makes one page, holding zero rows.
        QTest::newRow("no rows") << mm << QList<int>{} << QList<int>{0};
        // Seven rows take 70 and the footer 30, exactly 100, so one page.
        QTest::newRow("all on one page") << mm << QList<int>(7, 10) << QList<int>{7};
        // All eight rows fit page 1, but 80 plus the footer's 30 is 110, so the last row moves to
        // page 2 to stand beside the footer.
        QTest::newRow("rows fit, footer does not") << mm << QList<int>(8, 10) << QList<int>{7, 1};
        // Ten rows fill page 1 exactly, so the footer needs page 2 and one row goes with it.
        QTest::newRow("page 1 exactly full") << mm << QList<int>(10, 10) << QList<int>{9, 1};
        // Ten rows on page 1, twelve on pages 2 and 3, and the last six take 60 beside the
        // footer's 30 on page 4, within 120.
        QTest::newRow("forty rows") << mm << forty << QList<int>{10, 12, 12, 6};
        // Three rows of 30 fill 90 of page 1's 100; the fourth with the footer's 20 makes 50 on
        // page 2.
        QTest::newRow("tall rows") << "first=10 next=10 footer=2 row=1" << QList<int>{30, 30, 30, 30}
                                   << QList<int>{3, 1};
        // A row of 150 exceeds a page of 100 yet gets a page of its own, and the next row goes
        // with the footer.
        QTest::newRow("a row taller than a page")
            << "first=10 next=10 footer=2 row=1" << QList<int>{150, 10} << QList<int>{1, 1};
        // Later pages hold 30 and the footer needs 30, so no row can stand beside it; the split is
        // given up and everything stays on one page.
        QTest::newRow("footer leaves no room") << "first=10 next=3 footer=3 row=1" << forty << QList<int>{40};
    }
    void splitPages() {
        QFETCH(QString, paging);
        QFETCH(QList<int>, costs);
        // pagingOf finds the paging comment on any template line, here the second.
        const documents::Paging p = documents::pagingOf({"<p>", "<!--paging " + paging + "-->"});
        // QTEST compares the result with the "pages" column of the current row.
        QTEST(documents::splitPages(costs, p), "pages");
    }

    // A row is as tall as its most wrapped cell makes it, never less than a row of one line.
    void rowCost_data() {
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<int>("tenths");
        // Under the paging in rowCost below, cell 2 wraps at 10 characters and cell 3 at 5, a line
        // is 3 mm and the padding 1 mm: one line costs 3 + 1 = 4 mm, 40 tenths, also the floor set
        // by row=4.
        QTest::newRow("empty") << QStringList{"1", "", ""} << 40;
        QTest::newRow("one line") << QStringList{"1", QString(10, 'x'), ""} << 40;
        // Eleven characters in cell 2 take two lines: 2 × 3 + 1 = 7 mm, 70 tenths.
        QTest::newRow("two lines") << QStringList{"1", QString(11, 'x'), ""} << 70;
        // 250 characters at 10 a line are 25 lines: 25 × 3 + 1 = 76 mm.
        QTest::newRow("250 characters") << QStringList{"1", QString(250, 'x'), ""} << 760;
        // Cell 2 needs one line but cell 3's twelve characters at 5 a line need three: 3 × 3 + 1 =
        // 10 mm; the tallest cell decides.
        QTest::newRow("the other cell wraps more") << QStringList{"1", QString(10, 'x'), QString(12, 'y')} << 100;
        // A row shorter than the wrap rules expect is costed as if its missing cells were empty.
        QTest::newRow("cells missing") << QStringList{"1"} << 40;
    }
    void rowCost() {
        QFETCH(QStringList, row);
        const documents::Paging p =
            documents::pagingOf({"<!--paging first=200 next=250 footer=50 row=4 line=3 pad=1 wrap=2:10,3:5-->"});
        // One rule per comma-separated cell:width pair.
        QCOMPARE(p.wraps.size(), 2);
        QTEST(documents::rowCost(row, p), "tenths");
    }

    // Each page after the first opens with the document's title, its number and the count, then the table's header
    // again; every page closes with its own sums; the head of page 1 knows the count too.
    void pagedTable() {
        DocumentData data;
        data.add("#документ", "Накладная № 6");
        for (int i = 1; i <= 5; ++i)
            data.addRow({QString::number(i), i == 3 ? QString() : QString::number(i * 1.5, 'f', 2)});
        // With footer=0 and each row at least 1 mm, page 1's 2 mm holds two rows and the later
        // pages' 2.5 mm two as well, so five rows make three pages of 2, 2 and 1.
        const QStringList tpl = {"<!--paging first=2 next=2.5 footer=0 row=1-->",
                                 "Страниц:",
                                 "#всего_страниц",
                                 "<table class=\"goods\">",
                                 "<thead><tr><th>Сумма</th></tr></thead>",
                                 "<!--starttable-->",
                                 "<tr><td>",
                                 "#2",
                                 "</td></tr>",
                                 "<!--pageend-->",
                                 "<tr><td>Итого",
                                 "#+2",
                                 "</td></tr>",
                                 "<!--pagebreak-->",
                                 "</table><div>",
                                 "#документ",
                                 "Страница",
                                 "#номер_страницы",
                                 "из",
                                 "#всего_страниц",
                                 "</div>",
                                 "#шапка_таблицы",
                                 "<!--endtable-->",
                                 "</table>"};
        // Joining with "|" shows the template's line bounds; within a row block lines join with
        // nothing, while the "\n" in the expected text joins the lines after the pageend and
        // pagebreak markers.
        const QString page = documents::mergeLines(data, tpl).join('|');
        // The count of pages, 3, is known before the table, so #всего_страниц in the head is
        // filled already.
        QVERIFY2(page.startsWith("<!--paging first=2 next=2.5 footer=0 row=1-->|Страниц:|3|<table class=\"goods\">"),
                 qPrintable(page));
        // Page 1 closes with its own sum 1.50 + 3.00 = 4.50; page 2 opens with the title,
        // "Страница 2 из 3", and the table tag and header put in for #шапка_таблицы, then rows 3
        // and 4, whose sum is 6.00 with the empty cell adding nothing.
        QVERIFY2(page.contains("<tr><td>1.50</td></tr><tr><td>3.00</td></tr><tr><td>Итого\n4.50\n</td></tr>"
                               "</table><div>\nНакладная № 6\nСтраница\n2\nиз\n3\n</div>\n<table class=\"goods\">\n"
                               "<thead><tr><th>Сумма</th></tr></thead><tr><td></td></tr><tr><td>6.00</td></tr>"
                               "<tr><td>Итого\n6.00\n</td></tr>"),
                 qPrintable(page));
        QVERIFY(page.contains("Страница\n3\nиз\n3"));
        // The last page sums its single row, 7.50, and the rows end marker follows its closing
        // lines.
        QVERIFY(page.contains(
            "<tr><td>7.50</td></tr><tr><td>Итого\n7.50\n</td></tr>\n<!-begintable-->|<!--endtable-->|</table>"));
        // The break part goes only between pages, so page 1 has no "Страница" line.
        QCOMPARE(page.count("Страница"), 2);
        // The template's own header plus one repeat on each of pages 2 and 3.
        QCOMPARE(page.count("<thead>"), 3);
    }
};

// QTEST_GUILESS_MAIN runs the cases without a GUI application object; the .moc include supplies
// the meta-object code for the class declared in this source file.
QTEST_GUILESS_MAIN(TestMerge)
#include "tst_merge.moc"
