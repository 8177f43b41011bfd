/*
 * Maps the names of units and countries to the codes the documents print beside them. folded turns
 * a name into a comparison key, lower case with no dots, spaces or combining marks, and every
 * lookup here compares such keys. CountryCodes is filled from the iso-codes JSON list and from the
 * Russian names readMoCatalogue takes out of a GNU .mo catalogue; installed() does this once from
 * the system files.
 */
#include "documents/TradeCodes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <array>
#include <optional>
#include <utility>

namespace documents {

namespace {

// Case, "ё", stress marks, dots and spaces make no other name.
QString folded(const QString& text) {
    QString out;
    // NFD splits a letter with a mark into the base letter and a combining mark, which the loop
    // drops, so "Ё" folds to "е" and "й" to "и", on both sides of every comparison alike.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    for (QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing || c == u'.' || c.isSpace()) continue;
        out += c.toLower();
    }
    out.replace(u'ё', u'е'); // normalisation split "ё" into "е" and a mark; kept for a text that came composed
    return out;
}

} // namespace

// The table's names are already folded keys: "шт." folds to "шт" and "кв. м" to "квм"; "м²" keeps
// its superscript under NFD, hence both "м2" and "м²". Lookup is a linear search, "" when nothing
// matches.
QString okeiCode(const QString& unit) {
    static const std::array<std::pair<const char16_t*, const char*>, 27> table = {{
        {u"шт", "796"},   {u"штук", "796"}, {u"штука", "796"}, {u"кг", "166"},    {u"г", "163"},    {u"гр", "163"},
        {u"т", "168"},    {u"тн", "168"},   {u"л", "112"},     {u"мл", "111"},    {u"м", "006"},    {u"пм", "018"},
        {u"погм", "018"}, {u"м2", "055"},   {u"м²", "055"},    {u"квм", "055"},   {u"м3", "113"},   {u"м³", "113"},
        {u"кубм", "113"}, {u"упак", "778"}, {u"уп", "778"},    {u"компл", "839"}, {u"кмпл", "839"}, {u"пар", "715"},
        {u"пара", "715"}, {u"рул", "736"},  {u"набор", "704"},
    }};
    const QString key = folded(unit);
    for (const auto& [name, code] : table)
        if (key == QStringView(name)) return QString::fromLatin1(code);
    return {};
}

QHash<QString, QString> readMoCatalogue(const QByteArray& mo) {
    QHash<QString, QString> catalogue;
    // Anything shorter than the 28-byte header gives an empty catalogue.
    if (mo.size() < 28) return catalogue;
    const auto* data = reinterpret_cast<const uchar*>(mo.constData());
    const quint32 magic = qFromLittleEndian<quint32>(data);
    // The magic word decides the byte order: it is read little-endian first, then big-endian, and
    // every later word is read the same way.
    const bool little = magic == 0x950412deU;
    if (!little && qFromBigEndian<quint32>(data) != 0x950412deU) return catalogue;
    // Every read is bounds-checked and gives nullopt past the end of the data, so a truncated file
    // cannot read beyond the buffer.
    const auto word = [&](qsizetype at) -> std::optional<quint32> {
        if (at < 0 || at + 4 > mo.size()) return std::nullopt;
        return little ? qFromLittleEndian<quint32>(data + at) : qFromBigEndian<quint32>(data + at);
    };
    // A string is given by its length and offset in a table; the length excludes the closing NUL.
    const auto text = [&](quint32 table, quint32 i) -> std::optional<QString> {
        const auto length = word(qsizetype(table) + qsizetype(i) * 8);
        const auto offset = word(qsizetype(table) + qsizetype(i) * 8 + 4);
        if (!length || !offset || qsizetype(*offset) + qsizetype(*length) > mo.size()) return std::nullopt;
        return QString::fromUtf8(mo.constData() + *offset, qsizetype(*length));
    };
    // The string count sits at offset 8, the originals' table at 12 and the translations' table at
    // 16; each table entry is eight bytes, the length and then the offset.
    const auto count = word(8), originals = word(12), translations = word(16);
    if (!count || !originals || !translations) return catalogue;
    for (quint32 i = 0; i < *count; ++i) {
        const auto original = text(*originals, i), translation = text(*translations, i);
        // One unreadable entry discards the whole catalogue, not just that entry.
        if (!original || !translation) return {};
        // Entries with an empty side are skipped, so the .mo header entry, whose original is
        // empty, never enters.
        if (!original->isEmpty() && !translation->isEmpty()) catalogue.insert(*original, *translation);
    }
    return catalogue;
}

// Each country under "3166-1" gives up to three names, each with its Russian translation where the
// catalogue has one, all folded to the same numeric code; a country without one is skipped.
// Unreadable JSON gives an empty array and so empty codes, and a later name folding to the same
// key overwrites an earlier one.
CountryCodes CountryCodes::fromData(const QByteArray& json, const QByteArray& russianMo) {
    CountryCodes codes;
    const QHash<QString, QString> russian = readMoCatalogue(russianMo);
    const QJsonArray countries = QJsonDocument::fromJson(json).object().value(QStringLiteral("3166-1")).toArray();
    for (const QJsonValue& value : countries) {
        const QJsonObject country = value.toObject();
        const QString code = country.value(QStringLiteral("numeric")).toString();
        if (code.isEmpty()) continue;
        for (const char* field : {"name", "official_name", "common_name"}) {
            const QString name = country.value(QLatin1String(field)).toString();
            if (name.isEmpty()) continue;
            codes.codes_.insert(folded(name), code);
            if (const QString translated = russian.value(name); !translated.isEmpty())
                codes.codes_.insert(folded(translated), code);
        }
    }
    return codes;
}

// The function-local static is built on the first call only; a file that cannot be opened reads as
// empty data, so the result may be empty rather than an error.
const CountryCodes& CountryCodes::installed() {
    static const CountryCodes codes = [] {
        const auto read = [](const char* path) {
            QFile file(QString::fromLatin1(path));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        return fromData(read("/usr/share/iso-codes/json/iso_3166-1.json"),
                        read("/usr/share/locale/ru/LC_MESSAGES/iso_3166-1.mo"));
    }();
    return codes;
}

QString CountryCodes::code(const QString& country) const {
    return codes_.value(folded(country));
}

// Example: "" and "россия" give "—", as does any name whose code is 643; "Германия" gives its
// code, and a name not in the data gives "".
QString countryColumnCode(const QString& country, const CountryCodes& codes) {
    const QString key = folded(country);
    if (key.isEmpty() || key == folded(QStringLiteral("Россия")) || codes.code(country) == QLatin1String("643"))
        return QStringLiteral("—");
    return codes.code(country);
}

} // namespace documents
