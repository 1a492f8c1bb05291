// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>
#include <optional>
#include <variant>

namespace sleevium {

// One entry of the geometry table: nothing (never set), a number (a default) or a text
// (as typed, or as read from the settings file). Texts are never converted on storage.
class GeometryEntry {
public:
    GeometryEntry() = default;
    static GeometryEntry number(double value) { return GeometryEntry(Value(value)); }
    static GeometryEntry text(QString value) { return GeometryEntry(Value(std::move(value))); }

    bool holdsNothing() const { return std::holds_alternative<std::monostate>(m_value); }
    bool holdsNumber() const { return std::holds_alternative<double>(m_value); }
    bool holdsText() const { return std::holds_alternative<QString>(m_value); }
    double asNumber() const { return std::get<double>(m_value); }
    const QString& asText() const { return std::get<QString>(m_value); }

    // Nothing gives the empty text, a number its shortest decimal text with the given
    // separator, a text itself.
    QString toText(QChar decimalSeparator) const;

    // The stored value: a number as it is, a text when the whole text is one number with the
    // user's separator; nothing otherwise.
    std::optional<double> value(QChar userSeparator) const;

    // Unset entries take their default when unset entries are filled: a number 0, or a text
    // whose leading number, read with the point or the user's separator, is 0.
    bool isUnset(QChar userSeparator) const;

    friend bool operator==(const GeometryEntry&, const GeometryEntry&) = default;

private:
    using Value = std::variant<std::monostate, double, QString>;
    explicit GeometryEntry(Value value)
        : m_value(std::move(value))
    {
    }
    Value m_value;
};

} // namespace sleevium
