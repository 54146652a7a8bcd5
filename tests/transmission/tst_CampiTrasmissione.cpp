/*
 * Qt Test cases for the transmission file's field functions, most of them driven by data tables.
 * They check how a record becomes a Windows-1252 line and which characters are refused and how
 * they are described. They also check how numbers, amounts, parameters, dates, keys and course
 * references turn into text. Error cases go through errorOf and compare the ErrorCode the call
 * raised; an expected code of 0 means the call raised nothing.
 */
#include "TestContext.h"
#include "core/services/RoutineError.h"
#include "transmission/CampiTrasmissione.h"

#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;
using namespace kx;

class TestCampiTrasmissione : public QObject
{
    Q_OBJECT

private slots:
    void aLineIsTheFieldsBetweenHashesInWindows1252WithCrLf()
    {
        // Each field is wrapped in hashes, fields are joined by commas, and the line ends with
        // CRLF. An empty field still gives "##", and a comma inside a field is kept. À becomes
        // byte 0xC0 and € becomes byte 0x80, their places in Windows-1252.
        QCOMPARE(rigaRecord({u"A"_s, u""_s, u"CITTÀ, UNO"_s, u"€"_s}),
                 QByteArray("#A#,##,#CITT\xC0, UNO#,#\x80#\r\n"));
        QCOMPARE(rigaRecord({u"Z"_s, u"EOF"_s}), QByteArray("#Z#,#EOF#\r\n"));
    }

    void onlyAHashIsAFieldTheFormatCannotCarry()
    {
        // Fields are delimited by hashes, so only a hash inside a value breaks the format; commas
        // and empty fields do not.
        QVERIFY(contieneCancelletto({u"A"_s, u"SEDE #2"_s}));
        QVERIFY(!contieneCancelletto({u"A"_s, u"VIA ROMA, 1"_s, u""_s}));
    }

    void aCharacterTheFileCannotCarryAsTypedIsNamedWithItsField_data()
    {
        QTest::addColumn<QStringList>("campi");
        QTest::addColumn<QString>("descrizione");
        // These six fields follow the record letter in every row for records A to F, and each row
        // then adds its own fields after them.
        const QStringList comuni{u"1000812"_s, u"20"_s, u"2021"_s, u"888"_s, u"A"_s, u"27"_s};
        const auto record = [&](const QString &lettera, const QStringList &propri) {
            return QStringList{lettera} + comuni + propri;
        };
        // The expected text names the code point, the field's label and the record letter. For
        // records C, E and F it also names the seat and the course taken from the row's own
        // fields, as the following rows show.
        QTest::newRow("NUL") << record(u"A"_s, {u"x@y.it"_s, u"01"_s, QString(u"RSS"_s + QChar(0))})
                             << u"carattere di controllo U+0000 nel campo \"codice fiscale\" del record A"_s;
        QTest::newRow("tab") << record(u"B"_s,
                                       {u"1"_s, u"ENTE"_s, u"H501"_s, u"00100"_s, u"5"_s, u"VIA\tPO"_s})
                             << u"carattere di controllo U+0009 nel campo \"indirizzo\" del record B"_s;
        QTest::newRow("C1 control")
            << record(u"C"_s, {u"2"_s, u"UL"_s, QString(u"SEDE"_s + QChar(0x85))})
            << u"carattere di controllo U+0085 nel campo \"denominazione della sede\" del record C, sede 2"_s;
        QTest::newRow("Polish letter")
            << record(u"E"_s, {u"1"_s, u""_s, u"0002"_s, u"CORSO DI ŁÓDŹ"_s})
            << u"'Ł', codice U+0141, nel campo \"denominazione del corso\" del record E, sede 1, corso 0002"_s;
        // The report names the first character the code page cannot carry, U+5C71, and passes over
        // the plain letters before it.
        QTest::newRow("Japanese, after a code page letter")
            << record(u"A"_s, {u"x@y.it"_s, u"01"_s, u"RSS"_s, u""_s, u"1"_s, u"YAMADA 山田"_s})
            << u"'山', codice U+5C71, nel campo \"legale rappresentante\" del record A"_s;
        // This character takes two UTF-16 units, but the description gives the single code point
        // U+1D11E rather than its surrogates.
        QTest::newRow("outside the basic plane")
            << record(u"F"_s, {u"1"_s, u"0003"_s, u"42"_s, u"𝄞"_s})
            << u"'𝄞', codice U+1D11E, nel campo \"codice di spesa\" del record F, sede 1, corso 0003"_s;
        // An unpaired surrogate is described as an invalid character, without the quoted character
        // that the other rows show.
        QTest::newRow("lone high surrogate")
            << record(u"E"_s, {u"1"_s, u""_s, u"0002"_s, QString(u"CORSO "_s + QChar(0xD834) + u"X"_s)})
            << u"carattere non valido U+D834 nel campo \"denominazione del corso\" del record E, sede 1, corso 0002"_s;
        QTest::newRow("lone low surrogate")
            << record(u"E"_s, {u"1"_s, u""_s, u"0002"_s, QString(u"CORSO "_s + QChar(0xDD1E))})
            << u"carattere non valido U+DD1E nel campo \"denominazione del corso\" del record E, sede 1, corso 0002"_s;
        // The Z record carries none of the common fields, and its fifth field is the operator
        // group.
        QTest::newRow("the operator group")
            << QStringList{u"Z"_s, u"TUZ_ALLEGATO_PROPOSTA_CORSI_LAR20_2021"_s, u"20"_s, u"2021"_s, u"Ą"_s}
            << u"'Ą', codice U+0104, nel campo \"gruppo operatore\" del record Z"_s;
        // An empty description means nothing may be reported. CR and LF are left to a separate
        // check, and letters that Windows-1252 holds pass.
        QTest::newRow("CR and LF are left to the line check")
            << record(u"A"_s, {u"UNO\r\nDUE"_s}) << QString();
        QTest::newRow("the code page's own letters")
            << record(u"A"_s, {u"CITTÀ, UNO € ’ Œ š"_s}) << QString();
        // A followed by a combining grave accent is not reported: composed, it is À, which the
        // code page holds.
        QTest::newRow("a letter and its accent, as a PDF gives them")
            << record(u"A"_s, {u"CITTA\u0300"_s}) << QString();
        // Here E with a grave and then an acute composes to È plus a leftover acute that cannot be
        // carried. The description therefore quotes the composed cluster and lists both code
        // points.
        QTest::newRow("a letter with two marks, named composed as the user sees it")
            << record(u"E"_s, {u"1"_s, u""_s, u"0002"_s, u"CAFE\u0300\u0301"_s})
            << u"'\u00C8\u0301', codice U+00C8 U+0301, nel campo \"denominazione del corso\" del record E, "
               u"sede 1, "
               u"corso 0002"_s;
    }
    void aCharacterTheFileCannotCarryAsTypedIsNamedWithItsField()
    {
        QFETCH(QStringList, campi);
        QFETCH(QString, descrizione);
        const std::optional<CarattereNonConsentito> trovato = carattereNonConsentito(campi);
        // A row with an empty description expects no finding. Any other row expects that exact
        // description of the character found.
        QCOMPARE(trovato.has_value(), !descrizione.isEmpty());
        if (trovato)
            QCOMPARE(descriviCarattereNonConsentito(campi, *trovato), descrizione);
    }

    void aValueWithoutAFiniteNumberIsAnOverflow_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::newRow("infinite") << QVariant(std::numeric_limits<double>::infinity());
        QTest::newRow("minus infinite") << QVariant(-std::numeric_limits<double>::infinity());
        QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN());
    }
    void aValueWithoutAFiniteNumberIsAnOverflow()
    {
        QFETCH(QVariant, valore);
        // All three formatters treat infinity and NaN alike: each one raises Overflow instead of
        // writing text.
        QCOMPARE(errorOf([&] { campoImporto(valore); }).number(), ErrorCode::Overflow);
        QCOMPARE(errorOf([&] { campoParametro(valore); }).number(), ErrorCode::Overflow);
        QCOMPARE(errorOf([&] { campoSemplice(valore); }).number(), ErrorCode::Overflow);
    }

    void plainFields_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QString>("campo");
        // Null gives an empty field, and text passes unchanged with its spaces. Whole doubles drop
        // their decimals. Fractions use a comma with no thousands grouping, so 12345.25 gives
        // "12345,25".
        QTest::newRow("Null") << QVariant() << u""_s;
        QTest::newRow("text as stored") << QVariant(u" Via Po, 2 "_s) << u" Via Po, 2 "_s;
        QTest::newRow("whole number") << QVariant(qlonglong(-27)) << u"-27"_s;
        QTest::newRow("whole REAL") << QVariant(1.0) << u"1"_s;
        QTest::newRow("large whole REAL") << QVariant(1234567890123.0) << u"1234567890123"_s;
        QTest::newRow("fraction with a comma") << QVariant(1.5) << u"1,5"_s;
        QTest::newRow("fraction without grouping") << QVariant(12345.25) << u"12345,25"_s;
    }
    void plainFields()
    {
        QFETCH(QVariant, valore);
        QFETCH(QString, campo);
        QCOMPARE(campoSemplice(valore), campo);
    }

    void VirgolaInPuntoTurnsTheFirstCommaBeforeTheLastCharacter_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("risultato");
        QTest::newRow("one comma") << u"12,5"_s << u"12.5"_s;
        // Only the first comma changes, and only if it is not the last character: "1,2,3" gives
        // "1.2,3", while "12," stays as it is.
        QTest::newRow("two commas") << u"1,2,3"_s << u"1.2,3"_s;
        QTest::newRow("comma last") << u"12,"_s << u"12,"_s;
        QTest::newRow("empty") << u""_s << u""_s;
        QTest::newRow("no comma") << u"71"_s << u"71"_s;
        QTest::newRow("comma first") << u",5"_s << u".5"_s;
    }
    void VirgolaInPuntoTurnsTheFirstCommaBeforeTheLastCharacter()
    {
        QFETCH(QString, testo);
        QFETCH(QString, risultato);
        QCOMPARE(VirgolaInPunto(testo), risultato);
    }

    void amountsHaveTwoDecimalsAfterAPoint_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QString>("campo");
        // Amounts always show two decimals after a point. 10.126 rounds to "10.13", and a stored
        // integer 1825 gives "1825.00".
        QTest::newRow("1825") << QVariant(1825.0) << u"1825.00"_s;
        QTest::newRow("1825.5") << QVariant(1825.5) << u"1825.50"_s;
        QTest::newRow("0") << QVariant(0.0) << u"0.00"_s;
        QTest::newRow("-5") << QVariant(-5.0) << u"-5.00"_s;
        QTest::newRow("stored whole") << QVariant(qlonglong(1825)) << u"1825.00"_s;
        QTest::newRow("rounded to the hundredth") << QVariant(10.126) << u"10.13"_s;
        QTest::newRow("no grouping") << QVariant(1234567.0) << u"1234567.00"_s;
    }
    void amountsHaveTwoDecimalsAfterAPoint()
    {
        QFETCH(QVariant, valore);
        QFETCH(QString, campo);
        QCOMPARE(campoImporto(valore), campo);
    }

    void parametersHaveUpTo15DigitsAndAPoint_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QString>("campo");
        QTest::newRow("36.5") << QVariant(36.5) << u"36.5"_s;
        QTest::newRow("83") << QVariant(83.0) << u"83"_s;
        QTest::newRow("12.5") << QVariant(12.5) << u"12.5"_s;
        QTest::newRow("stored whole") << QVariant(qlonglong(71)) << u"71"_s;
        // 1/3 is cut to 15 significant digits, and a whole value shows no point, so 83.0 gives
        // "83".
        QTest::newRow("15 significant digits") << QVariant(1.0 / 3.0) << u"0.333333333333333"_s;
    }
    void parametersHaveUpTo15DigitsAndAPoint()
    {
        QFETCH(QVariant, valore);
        QFETCH(QString, campo);
        QCOMPARE(campoParametro(valore), campo);
    }

    void aNullAmountOrParameterIsError94()
    {
        // campoSemplice turns Null into an empty field, but amounts and parameters raise
        // InvalidUseOfNull instead.
        QCOMPARE(errorOf([] { campoImporto(QVariant()); }).number(), ErrorCode::InvalidUseOfNull);
        QCOMPARE(errorOf([] { campoParametro(QVariant()); }).number(), ErrorCode::InvalidUseOfNull);
    }

    void theBirthDateIsDayMonthYear_data()
    {
        QTest::addColumn<QVariant>("giorno");
        QTest::addColumn<QVariant>("mese");
        QTest::addColumn<QVariant>("anno");
        QTest::addColumn<QString>("campo");
        // The parts are always joined with hyphens, so a missing day leaves "-11-1970". The field
        // is empty only when all three parts are Null or empty.
        QTest::newRow("whole date") << QVariant(u"05"_s) << QVariant(u"11"_s) << QVariant(u"1970"_s)
                                    << u"05-11-1970"_s;
        QTest::newRow("all Null") << QVariant() << QVariant() << QVariant() << u""_s;
        QTest::newRow("all empty") << QVariant(u""_s) << QVariant(u""_s) << QVariant(u""_s) << u""_s;
        QTest::newRow("no day") << QVariant() << QVariant(u"11"_s) << QVariant(u"1970"_s) << u"-11-1970"_s;
        QTest::newRow("year only") << QVariant() << QVariant() << QVariant(u"1970"_s) << u"--1970"_s;
    }
    void theBirthDateIsDayMonthYear()
    {
        QFETCH(QVariant, giorno);
        QFETCH(QVariant, mese);
        QFETCH(QVariant, anno);
        QFETCH(QString, campo);
        QCOMPARE(campoDataNascita(giorno, mese, anno), campo);
    }

    void theKeyIsTheNumberPlusOneMillionWithin32Bits()
    {
        // The key is the application number plus 1,000,000. 812 gives 1000812, and 2146483647
        // gives 2147483647, the largest signed 32-bit value; one more raises Overflow.
        QCOMPARE(ChiaveDomanda(812), u"1000812"_s);
        QCOMPARE(ChiaveDomanda(2146483647), u"2147483647"_s);
        QCOMPARE(errorOf([] { ChiaveDomanda(2146483648); }).number(), ErrorCode::Overflow);
    }

    // The date is written as year, month and day with no separators: 2 August 2021 gives 20210802.
    void theDateHasNoSeparators() { QCOMPARE(testoDataTrasm(QDate(2021, 8, 2)), u"20210802"_s); }

    void wholeNumberConversions_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<int>("errore");
        QTest::addColumn<int>("numero");
        // 2.5 rounds to the even neighbour 2, and digits held as text convert. 32768 is one past
        // the largest signed 16-bit value, so it raises Overflow, and non-numeric text is a
        // TypeMismatch.
        QTest::newRow("whole") << QVariant(qlonglong(1)) << 0 << 1;
        QTest::newRow("digits as text") << QVariant(u"12"_s) << 0 << 12;
        QTest::newRow("half to even") << QVariant(2.5) << 0 << 2;
        QTest::newRow("Null") << QVariant() << int(ErrorCode::InvalidUseOfNull) << 0;
        QTest::newRow("not a number") << QVariant(u"uno"_s) << int(ErrorCode::TypeMismatch) << 0;
        QTest::newRow("beyond 16 bits") << QVariant(qlonglong(32768)) << int(ErrorCode::Overflow) << 0;
    }
    void wholeNumberConversions()
    {
        QFETCH(QVariant, valore);
        QFETCH(int, errore);
        QFETCH(int, numero);
        QCOMPARE(errorOf([&] { intero16(valore); }).number(), errore);
        // The value is compared only when no error is expected; in the other rows this call would
        // raise again.
        if (errore == 0)
            QCOMPARE(intero16(valore), numero);
    }

    void aReferenceIsTheApprovedCourseKeyOrTheFreeTextWithoutLineBreaks_data()
    {
        QTest::addColumn<QVariant>("idAttivita");
        QTest::addColumn<QVariant>("libero");
        QTest::addColumn<QString>("riferimento");
        QTest::addColumn<QString>("identificativo");
        QTest::newRow("neither") << QVariant() << QVariant() << u""_s << u""_s;
        // Each line-break character becomes one space, so CRLF turns into two spaces.
        QTest::newRow("free text of two lines")
            << QVariant() << QVariant(u"UNO\r\nDUE"_s) << u"UNO  DUE"_s << u""_s;
        // An approved course id wins over the free text. The reference is the key the callback
        // builds for that id, and the identifier is the id as text.
        QTest::newRow("approved course over the free text")
            << QVariant(qlonglong(5001)) << QVariant(u"IGNORATO"_s) << u"CHIAVE 5001"_s << u"5001"_s;
        QTest::newRow("approved course whose name has a line break")
            << QVariant(qlonglong(7)) << QVariant() << u"CHIAVE  7"_s << u"7"_s;
    }
    void aReferenceIsTheApprovedCourseKeyOrTheFreeTextWithoutLineBreaks()
    {
        QFETCH(QVariant, idAttivita);
        QFETCH(QVariant, libero);
        QFETCH(QString, riferimento);
        QFETCH(QString, identificativo);
        // Only id 7 gets a key containing CRLF. The expected "CHIAVE  7" shows that the key goes
        // through the same line-break replacement as free text.
        const auto chiave = [](qint32 id) {
            return id == 7 ? u"CHIAVE\r\n7"_s : u"CHIAVE "_s + QString::number(id);
        };
        const RiferimentoCorso r = riferimentoCorso(idAttivita, libero, chiave);
        QCOMPARE(r.riferimento, riferimento);
        QCOMPARE(r.identificativo, identificativo);
    }
};

QTEST_GUILESS_MAIN(TestCampiTrasmissione)
#include "tst_CampiTrasmissione.moc"
