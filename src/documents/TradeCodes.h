#pragma once
// The classifier codes the VAT invoice, the ТОРГ-12 and the УПД print beside a name: a unit's ОКЕИ code and a
// country's digital ОКСМ code. The ОКСМ codes are ISO 3166-1's numeric codes, so the countries come from Debian's
// iso-codes data (its list and its Russian translations) instead of a table of our own that would age.

#include <QByteArray>
#include <QHash>
#include <QString>

namespace documents {

// The ОКЕИ code of a unit as people write it ("шт", "шт.", "кг", "м2", "м²", "кв. м", "упак."); "" for a unit the
// table does not know, so that a wrong code is never printed.
QString okeiCode(const QString& unit);

// Country names, Russian and English, official and short, to their numeric codes.
class CountryCodes {
public:
    // From the iso-codes list (JSON) and its Russian catalogue (a GNU .mo file); either may be empty.
    static CountryCodes fromData(const QByteArray& json, const QByteArray& russianMo);
    // The installed iso-codes data, read once.
    static const CountryCodes& installed();

    // "276" for "Германия", "ГЕРМАНИЯ" or "Germany"; "" for a name it does not know.
    QString code(const QString& country) const;
    bool isEmpty() const { return codes_.isEmpty(); }

private:
    QHash<QString, QString> codes_; // name folded for comparison → code
};

// What column 10 prints for a catalogue country: "—" for Россия and for no country (goods of domestic origin), the
// code otherwise, "" when the name is not a known country.
QString countryColumnCode(const QString& country, const CountryCodes& codes = CountryCodes::installed());

// The message catalogue of a GNU .mo file: original text → translation; empty when the data is no .mo file.
QHash<QString, QString> readMoCatalogue(const QByteArray& mo);

} // namespace documents
