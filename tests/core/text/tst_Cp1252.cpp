/*
 * Checks the Windows-1252 conversion in Cp1252 and the line handling of TextFile. Encoding works
 * on what a reader sees as one character: letters and combining marks are composed first, and
 * variation selectors are dropped after a letter that has a byte. Any cluster still without a byte
 * becomes one '?'. firstUnencodable counts positions in that composed text, while splitLines and
 * joinLines treat CR LF as the line end in both directions.
 */
#include "core/text/Cp1252.h"
#include "core/text/TextFile.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace kx;

class TestCp1252 : public QObject
{
    Q_OBJECT

private slots:
    // All 256 byte values, including the five the code page leaves undefined, must come back
    // unchanged after decoding and encoding again.
    void everyByteSurvivesARoundTrip()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        QCOMPARE(Cp1252::encode(Cp1252::decode(all)), all);
    }

    void mapsTheWindowsPunctuation()
    {
        QCOMPARE(Cp1252::decode("\x80\x92\xe0\xe8"), u"€’àè"_s);
        QCOMPARE(Cp1252::encode(u"perché €"_s), QByteArray("perch\xe9 \x80"));
        // A character without a byte in the code page is written as '?'.
        QCOMPARE(Cp1252::encode(u"ş"_s), QByteArray("?"));
        QVERIFY(Cp1252::canEncode(u"Città d'Aosta"_s));
        QVERIFY(!Cp1252::canEncode(u"漢"_s));
    }

    void encodesEachCharacterAsTheUserSeesIt_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QByteArray>("bytes");
        // As text copied from a PDF gives them: the letter, then its accent on its own.
        QTest::newRow("a letter and its accent") << u"Citta\u0300"_s << QByteArray("Citt\xe0");
        QTest::newRow("capitals and two words")
            << u"NICOLO\u0300 PERCHE\u0301"_s << QByteArray("NICOL\xd2 PERCH\xc9");
        QTest::newRow("a letter of the Windows range") << u"S\u030Ckoda"_s << QByteArray("\x8akoda");
        // The two marks leave no single letter that has a byte, so the whole cluster gives one '?'
        // rather than a letter followed by marks.
        QTest::newRow("a letter with two marks that do not compose")
            << u"Citte\u0300\u0301!"_s << QByteArray("Citt?!");
        QTest::newRow("a letter with a mark it has no letter with") << u"q\u0300b"_s << QByteArray("?b");
        // A character outside the basic plane takes two code units but gives one '?'.
        QTest::newRow("a pair of surrogates") << u"Do 𝄞 re"_s << QByteArray("Do ? re");
        QTest::newRow("a lone surrogate") << QString(u"a"_s + QChar(0xD834) + u"b"_s) << QByteArray("a?b");
        // A variation selector chooses how the letter is drawn (text or emoji); the letter stays.
        QTest::newRow("a sign drawn as an emoji") << u"\u00A9\uFE0F 2024"_s << QByteArray("\xa9 2024");
        QTest::newRow("a sign drawn as text") << u"\u00AE\uFE0E"_s << QByteArray("\xae");
        QTest::newRow("a letter and its accent drawn in a style")
            << u"Citta\u0300\uFE00"_s << QByteArray("Citt\xe0");
        QTest::newRow("a selector of the supplement") << u"e\U000E0100!"_s << QByteArray("e!");
        // With the selector between e and the acute, no é forms, and all three code units give one
        // '?'.
        QTest::newRow("a selector and a mark that does not compose") << u"e\uFE0F\u0301"_s << QByteArray("?");
        QTest::newRow("a sign without a byte and its selector") << u"\u2764\uFE0F"_s << QByteArray("?");
        QTest::newRow("a selector on its own") << u"\uFE0F"_s << QByteArray("?");
        QTest::newRow("CR LF, one character of two bytes") << u"a\r\nb"_s << QByteArray("a\r\nb");
        QTest::newRow("plain ASCII") << u"Roma 1"_s << QByteArray("Roma 1");
    }
    void encodesEachCharacterAsTheUserSeesIt()
    {
        QFETCH(QString, testo);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Cp1252::encode(testo), bytes);
        // No input holds a literal '?', so a '?' in the expected bytes marks a replaced cluster,
        // and canEncode must be false exactly then.
        QCOMPARE(Cp1252::canEncode(testo), !bytes.contains('?'));
    }

    // Positions count code units after composing, with -1 when every character has a byte, empty
    // text included; in "Do 𝄞" the first of the two units is reported, at 3.
    void findsTheFirstCharacterWithoutAByte_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<qsizetype>("posizione");
        QTest::newRow("code page only") << u"Città € ’ Œ"_s << qsizetype(-1);
        QTest::newRow("empty") << QString() << qsizetype(-1);
        QTest::newRow("Polish") << u"Łódź"_s << qsizetype(0);
        QTest::newRow("after code page letters") << u"Città 日本"_s << qsizetype(6);
        QTest::newRow("outside the basic plane") << u"Do 𝄞"_s << qsizetype(3);
        QTest::newRow("a letter and its accent") << u"Citta\u0300"_s << qsizetype(-1);
        // Where the user sees it: in "Città Łódź", not in the text before it was composed.
        QTest::newRow("after a letter and its accent") << u"Citta\u0300 Łódź"_s << qsizetype(6);
        // q with a grave accent has no composed letter, so the cluster is reported at q's own
        // position, 2.
        QTest::newRow("a letter with a mark it has no letter with") << u"Roq\u0300"_s << qsizetype(2);
        // The selector is not composed away and keeps its place, so Ł is at 3, counting ©, the
        // selector and the space.
        QTest::newRow("a sign and its selector") << u"\u00A9\uFE0F \u0141"_s << qsizetype(3);
        // A literal '?' has a byte and its selector is dropped, so nothing is reported.
        QTest::newRow("a question mark and its selector") << u"?\uFE0F"_s << qsizetype(-1);
    }
    void findsTheFirstCharacterWithoutAByte()
    {
        QFETCH(QString, testo);
        QFETCH(qsizetype, posizione);
        QCOMPARE(Cp1252::firstUnencodable(testo), posizione);
    }

    // By default, CR LF and a lone CR end a line, while a lone LF stays inside it. A final line
    // end adds no empty line, an unended last line is kept, and bytes are decoded from the code
    // page, as 0xEC to ì.
    void splitLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QByteArray() << QStringList();
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("last line unended") << QByteArray("a\r\nb") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("lone LF stays in the line") << QByteArray("a\nb\r\n") << QStringList{u"a\nb"_s};
        QTest::newRow("lone CR ends a line") << QByteArray("a\rb") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("empty lines kept")
            << QByteArray("\r\n\r\nx\r\n") << QStringList{QString(), QString(), u"x"_s};
        QTest::newRow("accents") << QByteArray("Forl\xec\r\n") << QStringList{u"Forlì"_s};
    }

    void splitLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(TextFile::splitLines(bytes), lines);
    }

    // With LineEnds::Any, a lone LF also ends a line; CR then LF counts as one end, but LF then CR
    // is two ends with an empty line between them.
    void splitLinesAtAnyLineEnd_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("lone LF ends a line") << QByteArray("a\nb\n") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("CR LF is one end") << QByteArray("a\r\nb") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{u"a"_s, QString(), u"b"_s};
        // After c, the CR LF ends one line and the last LF ends an empty one; no further line
        // follows the final end.
        QTest::newRow("mixed") << QByteArray("a\rb\nc\r\n\n")
                               << QStringList{u"a"_s, u"b"_s, u"c"_s, QString()};
    }

    void splitLinesAtAnyLineEnd()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(TextFile::splitLines(bytes, TextFile::LineEnds::Any), lines);
    }

    void joinLinesEndsEachWithCrLf()
    {
        // Every line, the last and the empty ones included, is followed by CR LF and encoded to
        // the code page, the reverse of what splitLines does with such bytes.
        QCOMPARE(TextFile::joinLines({u"Forlì"_s, QString()}), QByteArray("Forl\xec\r\n\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestCp1252)
#include "tst_Cp1252.moc"
