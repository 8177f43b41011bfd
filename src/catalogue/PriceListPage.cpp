/*
 * Keeps the price list's settings and turns the catalogue into its rows and its HTML page.
 * Settings are read from and written back to the settings store through runs of keys reached by
 * Settings::nth from a first key. The firm's name, address and phones are the default heading
 * lines, and the default title carries today's date. The catalogue is read either as one flat
 * product list or group by group, with one products statement rebound to each group's name.
 * priceListRows gives plain rows, fillPriceList fills a checkable list view, and priceListPage
 * writes the page, escaping every text it is given.
 */
#include "catalogue/PriceListPage.h"

#include "base/Conventions.h"
#include "base/Settings.h"
#include "catalogue/ProductRecords.h"
#include "controls/ListView.h"
#include "controls/StatementRows.h"
#include "data/OwnRecords.h"
#include "data/RowReader.h"
#include "documents/Html.h"

namespace catalogue {
namespace {

// A title starting with this text is treated as dated and gets today's date on every load.
const QString titlePrefix = QStringLiteral("Прайс-лист от ");

const QString font = QStringLiteral("<font face=Arial size=2>");
const QString table = QStringLiteral("<TABLE style=border-Collapse:Collapse bgcolor=#ffffff bordercolor=#000000 "
                                     "cellspacing=0 cellpadding=2 BORDER=1 WIDTH=100%>");
const QString nameCell = QStringLiteral("<TD VALIGN=TOP ALIGN=LEFT>");
const QString otherCell = QStringLiteral("<TD width=15% VALIGN=TOP ALIGN=LEFT>");
const QString headers[PriceColumnCount] = {QStringLiteral("&nbsp;Наименование"), QStringLiteral("&nbsp;Страна"),
                                           QStringLiteral("&nbsp;№ декларации"), QStringLiteral("&nbsp;Ед.изм."),
                                           QStringLiteral("&nbsp;Цена"),         QStringLiteral("&nbsp;На складе")};

using Settings::Key;

bool readBox(Key key) {
    return Settings::getInt(key) != 0;
}

// Option buttons are kept as "True" or "False"; an older "1" also means chosen.
bool readOption(Key key) {
    // A value read as a boolean wins; failing that, a number decides; failing both, getBool gives
    // the result.
    if (const auto b = Settings::readBool(key)) return *b;
    if (const auto n = Settings::readInt(key)) return *n != 0;
    return Settings::getBool(key);
}

void writeBox(Key key, bool on) {
    // Check boxes are stored as "1" and "0", unlike the option buttons.
    Settings::set(key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

QString moneyCell(const RowReader& rs, int field) {
    // A null price stays an empty cell rather than a formatted zero.
    return rs.isNull(field) ? QString() : conv::money(rs.number(field));
}

QStringList productCells(const RowReader& rs) {
    // Cells follow the list's column order: name, country, declaration, unit, price and stock,
    // with the price formatted as money.
    return {rs.text(ProductName), rs.text(ProductCountry),         rs.text(ProductDeclaration),
            rs.text(ProductUnit), moneyCell(rs, ProductSalePrice), rs.text(ProductStock)};
}

void addProducts(RowReader& rs, std::vector<PriceRow>* rows) {
    while (rs.next())
        rows->push_back({false, productCells(rs)});
}

class PageWriter {
public:
    explicit PageWriter(QString* out) : out_(*out) {}
    PageWriter& operator<<(const QString& piece) {
        out_ += piece;
        return *this;
    }
    PageWriter& operator<<(QLatin1StringView piece) {
        out_ += piece;
        return *this;
    }
    // Ends the line as the page's lines end.
    void end() { out_ += QLatin1String("\r\n"); }
    void line(const QString& text) {
        out_ += text;
        end();
    }

private:
    QString& out_;
};

} // namespace

QString currentTitle(const QString& title, const QDate& today) {
    // Only a title that starts with the prefix is redated: a stored prefix with any date becomes
    // the prefix plus today's date. A title the user wrote any other way is kept word for word.
    if (!title.startsWith(titlePrefix)) return title;
    return titlePrefix + conv::date(today);
}

PriceListSettings loadPriceListSettings(const ownrecords::FirmDetails& firm, const QDate& today) {
    using F = ownrecords::FirmDetails;
    // Used only for lines with nothing stored. The third line joins phone and fax as "Телефон: x
    // Факс: y".
    const QString defaults[3] = {firm[F::Name], QStringLiteral("Адрес: ") + firm[F::Address],
                                 QStringLiteral("Телефон: ") + firm[F::Phone] + QStringLiteral(" Факс: ") +
                                     firm[F::Fax]};
    PriceListSettings s;
    for (int i = 0; i < 3; ++i)
        s.lines[size_t(i)] = Settings::get(Settings::nth(Key::PriceLine1, i), defaults[i]);
    // Without a stored title the default is the prefix plus today's date; either way, currentTitle
    // redates a prefixed title.
    s.title = currentTitle(Settings::get(Key::PriceTitle, titlePrefix + conv::date(today)), today);
    for (int box = 0; box < 6; ++box) {
        const bool on = readBox(Settings::nth(Key::PriceLine1Bold, box));
        (box % 2 ? s.italic : s.bold)[size_t(box / 2)] = on;
    }
    for (int c = 0; c < PriceColumnCount; ++c)
        s.columns[size_t(c)] = readBox(Settings::nth(Key::PriceColumn1, c));
    // The later of the two buttons wins when both are stored as chosen, and groups stay when neither is.
    s.byGroups = !readOption(Key::PriceByProducts);
    return s;
}

void savePriceListSettings(const PriceListSettings& s) {
    // The batch object spans every write below and ends with the function.
    const Settings::Batch batch;
    for (int i = 0; i < 3; ++i)
        Settings::set(Settings::nth(Key::PriceLine1, i), s.lines[size_t(i)]);
    Settings::set(Key::PriceTitle, s.title);
    for (int box = 0; box < 6; ++box)
        writeBox(Settings::nth(Key::PriceLine1Bold, box), (box % 2 ? s.italic : s.bold)[size_t(box / 2)]);
    for (int c = 0; c < PriceColumnCount; ++c)
        writeBox(Settings::nth(Key::PriceColumn1, c), s.columns[size_t(c)]);
    // Both option keys are written as complements, so on the next load readOption on
    // PriceByProducts alone decides the layout.
    Settings::setBool(Key::PriceByGroups, s.byGroups);
    Settings::setBool(Key::PriceByProducts, !s.byGroups);
}

std::vector<PriceRow> priceListRows(Database& db, bool byGroups) {
    std::vector<PriceRow> rows;
    // By products: one plain row per product from productsQuery, with no group rows.
    if (!byGroups) {
        RowReader products(db, productsQuery());
        addProducts(products, &rows);
        return rows;
    }
    RowReader groups(db, groupsQuery());
    // One statement for the products of every group, each group's name bound in turn: a catalogue has hundreds of
    // groups, and preparing a text of each took longer than reading its products.
    RowReader products(db, groupProductsQuery());
    while (groups.next()) {
        const QString name = groups.text(tables::group::name);
        // The group's comment sits in the fourth cell, the unit column, where fillPriceList also
        // puts it.
        rows.push_back({true, {name, QString(), QString(), groups.text(tables::group::comment), QString(), QString()}});
        // When restart reports false, the group row stays with no products under it.
        if (products.restart({name})) addProducts(products, &rows);
    }
    return rows;
}

void fillPriceList(ListView& list, Database& db, bool byGroups) {
    using statementrows::Fields;
    const Fields fields = {
        {PriceName, ProductName}, {PriceCountry, ProductCountry},       {PriceDeclaration, ProductDeclaration},
        {PriceUnit, ProductUnit}, {PricePrice, ProductSalePrice, true}, {PriceStock, ProductStock}};
    // Checks every row from the given one to the end. Both paths pass 0, so all rows start marked.
    const auto mark = [&](int from) {
        for (int r = from; r < list.rowCount(); ++r)
            list.setChecked(r, true);
    };
    if (!byGroups) {
        RowReader products(db, productsQuery());
        statementrows::fillRows(list, products, fields);
        mark(0);
        return;
    }
    RowReader groups(db, groupsQuery());
    RowReader products(db, groupProductsQuery());
    statementrows::RowFiller filler(list, products, fields);
    while (groups.next()) {
        // A group's name, and its comment in the unit column.
        const int row = list.appendRow(true);
        statementrows::putKept(list, row, PriceName, statementrows::KeptValue(groups.stored(tables::group::name)));
        statementrows::putKept(list, row, PriceUnit, statementrows::KeptValue(groups.stored(tables::group::comment)));
        if (products.restart({groups.text(tables::group::name)}))
            while (products.next())
                filler.append();
    }
    mark(0);
}

QString priceListPage(const PriceListSettings& s, const std::vector<PriceRow>& rows) {
    QString out;
    // About 400 characters a row plus 4096 for the head: 100 rows reserve 44,096.
    out.reserve(qsizetype(rows.size()) * 400 + 4096);
    PageWriter w(&out);
    // Values are escaped, so the page's only <html> tag and only encoding are in its first line.
    w.line(documents::withDocumentHead({QStringLiteral("<html><body>")}).join(QString()));
    w.line(font);
    // Each heading line is wrapped in bold and italic tags only where set. The first two lines end
    // with <br> and reopen the font; the third ends with two breaks before the title.
    for (int i = 0; i < 3; ++i) {
        const bool bold = s.bold[size_t(i)], italic = s.italic[size_t(i)];
        if (bold) w.line(QStringLiteral("<b>"));
        if (italic) w.line(QStringLiteral("<i>"));
        w.line(documents::htmlEscape(s.lines[size_t(i)]));
        if (bold) w.line(QStringLiteral("</b>"));
        if (italic) w.line(QStringLiteral("</i>"));
        if (i < 2) {
            w.line(QStringLiteral("<br>"));
            w.line(font);
        } else {
            w.line(QStringLiteral("<br><br>"));
        }
    }
    w << QLatin1String("<center><font face=Arial size=4><b>") << documents::htmlEscape(s.title)
      << QLatin1String("</b></font><center>");
    w.end();
    w << QLatin1String("<br>") << table;
    w.end();
    // Header cells are written only for checked columns, each caption starting with &nbsp;.
    for (int c = 0; c < PriceColumnCount; ++c) {
        if (!s.columns[size_t(c)]) continue;
        w.line(c == PriceName ? nameCell : otherCell);
        w << QLatin1String("<FONT FACE=Arial SIZE=2><b>") << headers[c] << QLatin1String("</FONT></B></TD>");
        w.end();
    }
    for (const PriceRow& row : rows) {
        // A group row closes the current table and opens one holding only the group's name in a
        // grey cell. It then opens a fresh table for the products that follow.
        if (row.group) {
            w << QLatin1String("</table>") << table << QLatin1String("<TR><TD VALIGN=TOP ALIGN=LEFT bgcolor=#CCCCCC>");
            w.end();
            w << QLatin1String("<FONT FACE=Arial SIZE=2><b>&nbsp;") << documents::htmlEscape(row.cells.value(0))
              << QLatin1String("<b></FONT></TD></table>") << table;
            w.end();
            continue;
        }
        // The name cell also starts the row, so a row gets <TR> only when the name column is
        // printed; the dialog keeps that column on.
        if (s.columns[PriceName]) {
            w << QLatin1String("<TR>") << nameCell;
            w.end();
            w << QLatin1String("<FONT FACE=Arial SIZE=2>&nbsp;") << documents::htmlEscape(row.cells.value(PriceName))
              << QLatin1String("</FONT></TD>");
            w.end();
        }
        for (int c = PriceName + 1; c < PriceColumnCount; ++c) {
            if (!s.columns[size_t(c)]) continue;
            w.line(otherCell);
            w << QLatin1String("<FONT FACE=Arial SIZE=2>&nbsp;") << documents::htmlEscape(row.cells.value(c))
              << QLatin1String("</FONT></B></TD>");
            w.end();
        }
    }
    w.line(QStringLiteral("</table></center><br>"));
    return out;
}

} // namespace catalogue
