#pragma once
// The per-user settings store: text values addressed by section ("Interface" or "Values") and key, application
// "Kamora". Values are kept as text: integers as digits, twips as a single-precision number, yes/no as
// "True"/"False", words and paths as they are.

#include <QString>
#include <optional>

namespace Settings {

QString get(const QString& section, const QString& key, const QString& fallback = QString());
void set(const QString& section, const QString& key, const QString& text);
bool contains(const QString& section, const QString& key);

// Typed reads: a missing key or a text of the wrong kind gives the default.
bool getBool(const QString& section, const QString& key, bool fallback);
int getInt(const QString& section, const QString& key, int fallback);
double getTwips(const QString& section, const QString& key, double fallback);
// Reads that tell "missing or unreadable" apart, for callers that then leave a property as it was.
std::optional<bool> readBool(const QString& section, const QString& key);
std::optional<int> readInt(const QString& section, const QString& key);
std::optional<double> readTwips(const QString& section, const QString& key);

void setBool(const QString& section, const QString& key, bool value);
void setInt(const QString& section, const QString& key, int value);
void setTwips(const QString& section, const QString& key, double value);

// Tests keep their settings in a file of their own.
void useFile(const QString& path);

// The values set while one lives reach the store together when the outermost ends: one write of the store instead of
// one per value, for a command that keeps many settings at once.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    bool outermost_ = false;
};

inline const QString Interface = QStringLiteral("Interface");
inline const QString Values = QStringLiteral("Values");

} // namespace Settings
