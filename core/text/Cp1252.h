#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace kx {

/**
 * Windows-1252, the single-byte code page of every text file exchanged with the server, the INI file
 * and the logs. The five bytes the code page leaves undefined map to the control characters of the
 * same value, as Windows does, so every byte survives a round trip.
 */
namespace Cp1252 {

QString decode(QByteArrayView bytes);
/**
 * The text composed first (Unicode NFC), so that a letter followed by its combining accent is the
 * letter's byte. A letter followed only by variation selectors (text or emoji style) is the letter's
 * byte too. Each character as the user sees it that still has no byte of its own (a letter with a mark
 * that does not compose with it, a pair of surrogates, a letter of another script) becomes one "?".
 */
QByteArray encode(QStringView text);
/** True when every character of the composed text has a byte: encode puts no "?" in place of one. */
bool canEncode(QStringView text);
/**
 * Where the first character that encode writes as "?" starts in the composed text (NFC), which is
 * where the user sees it; -1 when none.
 */
qsizetype firstUnencodable(QStringView text);

} // namespace Cp1252

} // namespace kx
