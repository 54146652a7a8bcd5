#include "core/text/Cp1252.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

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

/**
 * The characters, as the user sees them, of a composed text that hold a code unit without a byte:
 * a letter with a mark that does not compose with it, a pair of surrogates, a letter of another
 * script. The boundaries are found only once such a unit turns up.
 */
class Unencodable
{
public:
    explicit Unencodable(const QString &composed) : m_text(composed) {}

    /** [start, end) of the first such character from `from` on, a boundary; {size, size} when none. */
    std::pair<qsizetype, qsizetype> next(qsizetype from)
    {
        const auto unit = std::find_if(m_text.begin() + from, m_text.end(),
                                       [](QChar ch) { return toByte(ch.unicode()) < 0; });
        if (unit == m_text.end())
            return {m_text.size(), m_text.size()};
        if (!m_characters)
            m_characters.emplace(QTextBoundaryFinder::Grapheme, m_text);
        m_characters->setPosition(unit - m_text.begin());
        if (!m_characters->isAtBoundary())
            m_characters->toPreviousBoundary();
        const qsizetype start = m_characters->position();
        return {start, m_characters->toNextBoundary()};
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
    Unencodable unencodable(letters);
    for (qsizetype done = 0; done < letters.size();) {
        const auto [start, end] = unencodable.next(done);
        for (QChar ch : QStringView(letters).sliced(done, start - done))
            *out++ = static_cast<char>(toByte(ch.unicode()));
        if (start < end)
            *out++ = '?';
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
    const qsizetype start = Unencodable(letters).next(0).first;
    return start < letters.size() ? start : -1;
}

} // namespace Cp1252

} // namespace kx
