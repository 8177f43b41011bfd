#include "base/Settings.h"

#include "base/Conventions.h"

#include <QSettings>
#include <memory>

namespace {
QString storeFile;
std::shared_ptr<QSettings> batch; // the store while a Settings::Batch lives

// Each use opens the store and writes it back when done, unless a batch holds it open.
std::shared_ptr<QSettings> open() {
    if (batch) return batch;
    if (!storeFile.isEmpty()) return std::make_shared<QSettings>(storeFile, QSettings::IniFormat);
    return std::make_shared<QSettings>(QStringLiteral("Kamora"), QStringLiteral("Kamora"));
}

QString path(const QString& section, const QString& key) {
    return section + QLatin1Char('/') + key;
}

std::optional<QString> readText(const QString& section, const QString& key) {
    auto s = open();
    const QVariant v = s->value(path(section, key));
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}
} // namespace

QString Settings::get(const QString& section, const QString& key, const QString& fallback) {
    return readText(section, key).value_or(fallback);
}

void Settings::set(const QString& section, const QString& key, const QString& text) {
    open()->setValue(path(section, key), text);
}

bool Settings::contains(const QString& section, const QString& key) {
    return readText(section, key).has_value();
}

std::optional<bool> Settings::readBool(const QString& section, const QString& key) {
    auto t = readText(section, key);
    if (!t) return std::nullopt;
    if (t->compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    if (t->compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

std::optional<int> Settings::readInt(const QString& section, const QString& key) {
    auto t = readText(section, key);
    if (!t) return std::nullopt;
    bool ok = false;
    const int v = t->trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<double> Settings::readTwips(const QString& section, const QString& key) {
    auto t = readText(section, key);
    if (!t) return std::nullopt;
    return conv::toNumber(*t);
}

bool Settings::getBool(const QString& section, const QString& key, bool fallback) {
    return readBool(section, key).value_or(fallback);
}
int Settings::getInt(const QString& section, const QString& key, int fallback) {
    return readInt(section, key).value_or(fallback);
}
double Settings::getTwips(const QString& section, const QString& key, double fallback) {
    return readTwips(section, key).value_or(fallback);
}

void Settings::setBool(const QString& section, const QString& key, bool value) {
    set(section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}
void Settings::setInt(const QString& section, const QString& key, int value) {
    set(section, key, QString::number(value));
}
void Settings::setTwips(const QString& section, const QString& key, double value) {
    set(section, key, conv::twips(value));
}

void Settings::useFile(const QString& path) {
    storeFile = path;
}

Settings::Batch::Batch() : outermost_(!batch) {
    if (outermost_) batch = open();
}

Settings::Batch::~Batch() {
    if (outermost_) batch.reset();
}
