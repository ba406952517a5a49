// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Text to a signed 32-bit integer: leading U+0020 spaces, an optional sign, then decimal digits
// or hexadecimal digits after "$", "x", "X", "0x" or "0X"; hexadecimal values are 32-bit patterns
// read as signed, so "$FFFFFFFF" is -1; a minus sign before them negates the pattern's unsigned
// value, which must then lie in the 32-bit range ("-$80000000" but not "-$FFFFFFFF"). Nothing
// may follow the digits.
std::optional<qint32> strToInt(QStringView text);

QString invalidIntegerMessage(QStringView text);

// A TCP port read from text, or why the text is none.
struct PortConversion
{
    std::optional<quint16> port;
    QString error; // empty when port is set
};

// The integer conversion, then the range 1 to 65535. A port typed into the settings screen,
// one in a discovery reply and one read from ZP.INI all come through here, so that a form
// refused on one way in is refused on every way: cut to 16 bits, "71536" or "-59536" would
// lead to some other server.
PortConversion toPort(QStringView text);
