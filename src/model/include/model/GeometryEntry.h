#pragma once

#include <QChar>
#include <QString>
#include <variant>

namespace sleevium {

// One entry of the geometry table: nothing (never set), a number (a default) or a text
// (as typed, or as read from the settings file). Texts are never converted on storage.
class GeometryEntry {
public:
    GeometryEntry() = default;
    static GeometryEntry number(double value) { return GeometryEntry(Value(value)); }
    static GeometryEntry text(QString value) { return GeometryEntry(Value(std::move(value))); }

    bool holdsNothing() const { return std::holds_alternative<std::monostate>(value_); }
    bool holdsNumber() const { return std::holds_alternative<double>(value_); }
    bool holdsText() const { return std::holds_alternative<QString>(value_); }
    double asNumber() const { return std::get<double>(value_); }
    const QString& asText() const { return std::get<QString>(value_); }

    // Nothing gives the empty text, a number its shortest decimal text with the given
    // separator, a text itself.
    QString toText(QChar decimalSeparator) const;

    // The number, or the leading number of the text read with the point; 0 otherwise.
    double numericValue() const;

    // Unset entries take their default when unset entries are filled: a number 0, or a text
    // whose leading number, read with the point or the user's separator, is 0.
    bool isUnset(QChar userSeparator) const;

    friend bool operator==(const GeometryEntry&, const GeometryEntry&) = default;

private:
    using Value = std::variant<std::monostate, double, QString>;
    explicit GeometryEntry(Value value)
        : value_(std::move(value))
    {
    }
    Value value_;
};

} // namespace sleevium
