#include "core/text/Cp1252.h"

#include <QList>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <array>
#include <optional>

namespace kx {

namespace {

// 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t toUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return HighControls[byte - 0x80];
    return byte;
}

/** The byte of a character, or -1 when the code page has none. */
int toByte(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    for (size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == ch)
            return int(0x80 + i);
    }
    return -1;
}

/** A variation selector chooses how a letter is drawn (as text, as an emoji), not which letter it is. */
bool isVariationSelector(char32_t code)
{
    return (code >= 0xFE00 && code <= 0xFE0F) || (code >= 0xE0100 && code <= 0xE01EF);
}

/**
 * The byte of a character as the user sees it: its letter's, when what follows the letter only
 * chooses how it is drawn; -1 otherwise.
 */
int characterByte(QStringView character)
{
    const QList<uint> rest = character.sliced(1).toUcs4();
    if (!std::all_of(rest.begin(), rest.end(), isVariationSelector))
        return -1;
    return toByte(character.front().unicode());
}

/**
 * The characters, as the user sees them, of a composed text that hold a code unit without a byte:
 * a letter with a mark that does not compose with it, a pair of surrogates, a letter of another
 * script, a letter with a variation selector. The boundaries are found only once such a unit turns up.
 */
class UnitsWithoutByte
{
public:
    /** [start, end) of a character, and the byte it is written as; -1 for "?". */
    struct Character
    {
        qsizetype start;
        qsizetype end;
        int byte;
    };

    explicit UnitsWithoutByte(const QString &composed) : m_text(composed) {}

    /** The first such character from `from` on, starting at a boundary; empty at the end when none. */
    Character next(qsizetype from)
    {
        const auto unit = std::find_if(m_text.begin() + from, m_text.end(),
                                       [](QChar ch) { return toByte(ch.unicode()) < 0; });
        if (unit == m_text.end())
            return {m_text.size(), m_text.size(), -1};
        if (!m_characters)
            m_characters.emplace(QTextBoundaryFinder::Grapheme, m_text);
        m_characters->setPosition(unit - m_text.begin());
        if (!m_characters->isAtBoundary())
            m_characters->toPreviousBoundary();
        const qsizetype start = m_characters->position();
        const qsizetype end = m_characters->toNextBoundary();
        return {start, end, characterByte(QStringView(m_text).sliced(start, end - start))};
    }

private:
    const QString &m_text;
    std::optional<QTextBoundaryFinder> m_characters;
};

/** A letter followed by its combining accent, as text pasted from a PDF may hold it, becomes the letter. */
QString composed(QStringView text)
{
    return text.toString().normalized(QString::NormalizationForm_C);
}

} // namespace

namespace Cp1252 {

QString decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (char byte : bytes)
        *out++ = QChar(toUnicode(static_cast<unsigned char>(byte)));
    return text;
}

QByteArray encode(QStringView text)
{
    const QString letters = composed(text);
    // One byte at most for each code unit.
    QByteArray bytes(letters.size(), Qt::Uninitialized);
    char *out = bytes.data();
    UnitsWithoutByte unitsWithoutByte(letters);
    for (qsizetype done = 0; done < letters.size();) {
        const auto [start, end, byte] = unitsWithoutByte.next(done);
        for (QChar ch : QStringView(letters).sliced(done, start - done))
            *out++ = static_cast<char>(toByte(ch.unicode()));
        if (start < end)
            *out++ = byte < 0 ? '?' : static_cast<char>(byte);
        done = end;
    }
    bytes.truncate(out - bytes.data());
    return bytes;
}

bool canEncode(QStringView text)
{
    return firstUnencodable(text) < 0;
}

qsizetype firstUnencodable(QStringView text)
{
    const QString letters = composed(text);
    UnitsWithoutByte unitsWithoutByte(letters);
    for (qsizetype done = 0; done < letters.size();) {
        const auto [start, end, byte] = unitsWithoutByte.next(done);
        if (start < end && byte < 0)
            return start;
        done = end;
    }
    return -1;
}

} // namespace Cp1252

} // namespace kx
