/*
 * Tests the helpers of the operator download: turning a group and number into a padded list item
 * and back, building the form body sent for the chosen items, checking that the server's answer
 * names four .tx1 files, deciding whether a written bundle is complete, extracting '#'-separated
 * pieces and formatting a confirmation line. Most cases are pure calls on data rows. The deletion
 * tests use a TestContext folder and check that deleted downloads, including hidden leftovers of
 * an earlier cut download, are gone even after a later INI write.
 */
#include "TestContext.h"
#include "core/files/ProgramFolder.h"
#include "core/files/TextRecords.h"
#include "core/text/TextFile.h"
#include "refdata/ScaricoOperatori.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kx;
using namespace kx::ScaricoOperatori;

namespace {

using Cancellazione = std::function<void(const ProgramFolder &)>;

// Builds a result holding only the given file names with the default state; completeBundle sets
// the refused state on top of it.
EsitoPacchetto scritti(const QStringList &files)
{
    EsitoPacchetto esito;
    esito.files = files;
    return esito;
}

} // namespace

// Lets a std::function be stored in a QTest data column.
Q_DECLARE_METATYPE(Cancellazione)

class TestScaricoOperatori : public QObject
{
    Q_OBJECT

private slots:
    // The group fills a 7-wide column, then comes "-" and the number right-aligned, so "A" and
    // "12" give "A", six blanks, "-", four blanks, "12". Padding counts the number's non-blank
    // characters, so "   12" keeps its three blanks and gets three more plus the separating one.
    void listItem_data()
    {
        QTest::addColumn<QString>("gruppo");
        QTest::addColumn<QString>("operatore");
        QTest::addColumn<QString>("voce");
        QTest::newRow("A 12") << u"A"_s << u"12"_s << u"A      -    12"_s;
        QTest::newRow("five digits") << u"B"_s << u"12345"_s << u"B      - 12345"_s;
        QTest::newRow("empty number") << u"C"_s << QString() << u"C      -      "_s;
        // A clicked item's number field comes back with its blanks and gets more in front.
        QTest::newRow("clicked number") << u"A"_s << u"   12"_s << u"A      -       12"_s;
    }

    void listItem()
    {
        QFETCH(QString, gruppo);
        QFETCH(QString, operatore);
        QFETCH(QString, voce);
        QCOMPARE(voceElenco(gruppo, operatore), voce);
    }

    // The group comes back trimmed while the number keeps its padding, "   12", which is why a
    // clicked item gets wider when formatted again.
    void clickGivesBackTheInputs()
    {
        QCOMPARE(inputDaVoce(u"A      -    12"_s), (std::pair{u"A"_s, u"   12"_s}));
        QCOMPARE(inputDaVoce(u"B      - 12345"_s), (std::pair{u"B"_s, u"12345"_s}));
    }

    // Each item adds a "g" pair and a "c" pair joined by '&', numbers without their blanks; an
    // empty list gives an empty body and '&' or '=' in a value are percent-encoded.
    void requestBody_data()
    {
        QTest::addColumn<QStringList>("voci");
        QTest::addColumn<QByteArray>("corpo");
        QTest::newRow("two operators")
            << QStringList{u"A      -    12"_s, u"B      -     7"_s} << QByteArray("g=A&c=12&g=B&c=7");
        QTest::newRow("empty list") << QStringList{} << QByteArray();
        QTest::newRow("empty number") << QStringList{u"C      -      "_s} << QByteArray("g=C&c=");
        // A typed "&" or "=" stays inside its value instead of adding a pair.
        QTest::newRow("form characters")
            << QStringList{u"A      -  1&g=Z"_s} << QByteArray("g=A&c=1%26g%3DZ");
    }

    void requestBody()
    {
        QFETCH(QStringList, voci);
        QFETCH(QByteArray, corpo);
        QCOMPARE(corpoRichiesta(voci), corpo);
    }

    // Exactly four names ending in .tx1 in any letter case are needed: three or five fail, and an
    // error page with none fails too.
    void fourFilesAreCountedInAnyCase_data()
    {
        QTest::addColumn<QString>("risposta");
        QTest::addColumn<bool>("valida");
        const QString quattro = u"oper.tx1\r\ncompo.tx1\r\nsediocc.tx1\r\nsediutil.tx1\r\n"_s;
        QTest::newRow("four") << quattro << true;
        QTest::newRow("three") << u"oper.tx1 compo.tx1 sediocc.tx1"_s << false;
        QTest::newRow("five") << quattro + u"CorsiApprovati.tx1"_s << false;
        QTest::newRow("capitals") << u"OPER.TX1 COMPO.TX1 SEDIOCC.Tx1 SEDIUTIL.tX1"_s << true;
        QTest::newRow("none") << u"<html>errore</html>"_s << false;
    }

    void fourFilesAreCountedInAnyCase()
    {
        QFETCH(QString, risposta);
        QFETCH(bool, valida);
        QCOMPARE(contaFileValida(risposta), valida);
    }

    // A bundle is complete when oper and compo are both written and the two seat files are both
    // present or both absent; a refused result is incomplete even with no files to judge.
    void completeBundle_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("completo");
        QTest::newRow("four") << QStringList{u"OPER.TX1"_s, u"COMPO.TX1"_s, u"SEDIOCC.TX1"_s,
                                             u"SEDIUTIL.TX1"_s}
                              << false << true;
        QTest::newRow("no seats") << QStringList{u"oper.tx1"_s, u"compo.tx1"_s} << false << true;
        QTest::newRow("no oper") << QStringList{u"compo.tx1"_s, u"sediocc.tx1"_s, u"sediutil.tx1"_s,
                                                u"x.tx1"_s}
                                 << false << false;
        QTest::newRow("no compo") << QStringList{u"oper.tx1"_s, u"sediocc.tx1"_s, u"sediutil.tx1"_s} << false
                                  << false;
        QTest::newRow("seats unpaired")
            << QStringList{u"oper.tx1"_s, u"compo.tx1"_s, u"sediocc.tx1"_s, u"x.tx1"_s} << false << false;
        QTest::newRow("refused") << QStringList{} << true << false;
    }

    void completeBundle()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, refused);
        QFETCH(bool, completo);
        EsitoPacchetto esito = scritti(files);
        if (refused)
            esito.stato = EsitoPacchetto::Stato::Rifiutato;
        QCOMPARE(pacchettoCompleto(esito), completo);
    }

    // Pieces are counted from 1 around each '#': piece 1 is before the first '#', even pieces are
    // fields and odd ones the commas between them. Asking past the end gives the last piece, and
    // an empty text gives an empty piece.
    void extractsPieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("piece");
        const QString record = u"#A#,#12#,#NOME#"_s;
        QTest::newRow("before the first") << record << 1 << QString();
        QTest::newRow("field 0") << record << 2 << u"A"_s;
        QTest::newRow("between fields") << record << 3 << u","_s;
        QTest::newRow("field 1") << record << 4 << u"12"_s;
        QTest::newRow("last field") << record << 6 << u"NOME"_s;
        QTest::newRow("past the end") << record << 10 << u"NOME"_s;
        QTest::newRow("unclosed end") << u"#A#,#NOM"_s << 10 << u"NO"_s;
        QTest::newRow("empty") << QString() << 2 << QString();
    }

    void extractsPieces()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, piece);
        QCOMPARE(EstraiToken(text, u"#"_s, n), piece);
    }

    // The line holds group and number, the code from the record and the name; names up to 42
    // characters are shown whole, while 43 are cut to 42 followed by "...".
    void confirmationLine_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("riga");
        const QString cf = u"01234560377"_s;
        QTest::newRow("A 12") << u"12"_s << u"CENTRO"_s << u"A12       01234560377   CENTRO"_s;
        QTest::newRow("42 characters")
            << u"12"_s << QString(42, u'N') << u"A12       01234560377   "_s + QString(42, u'N');
        QTest::newRow("43 characters") << u"12"_s << QString(42, u'N') + u"Z"_s
                                       << u"A12       01234560377   "_s + QString(42, u'N') + u"..."_s;
        // A number longer than its column is shown whole and pushes the rest along.
        QTest::newRow("long number") << u"12345678"_s << u"CENTRO"_s << u"A12345678   01234560377   CENTRO"_s;
    }

    void confirmationLine()
    {
        QFETCH(QString, numero);
        QFETCH(QString, nome);
        QFETCH(QString, riga);
        // Field order of the record: group, number, name, "01", then the same code twice.
        const QString record =
            u"#A#,#"_s + numero + u"#,#"_s + nome + u"#,#01#,#01234560377#,#01234560377#"_s;
        QCOMPARE(rigaConferma(record), riga);
    }

    // Only names ending exactly in .tx1, in any letter case, are deleted; .txt, the INI and
    // "oper.tx1.bak" stay.
    void deletesEveryTx1InAnyCase()
    {
        TestContext test;
        for (const QString &name : {u"oper.tx1"_s, u"COMPO.TX1"_s, u"CorsiApprovati.tx1"_s, u"Sedi.Tx1"_s,
                                    u"Comuni.txt"_s, u"KX58TORVA.INI"_s, u"oper.tx1.bak"_s})
            test.writeFile(name, "x");
        cancellaFileTx1(test.context().programFolder());
        QDir folder(test.folder());
        QCOMPARE(folder.entryList(QDir::Files, QDir::Name),
                 (QStringList{u"Comuni.txt"_s, u"KX58TORVA.INI"_s, u"oper.tx1.bak"_s}));
    }

    // Each deletion route runs twice, once with oper.tx1 on disk and once with it missing as a
    // kill could leave it.
    void aDeletedDownloadNeverComesBack_data()
    {
        QTest::addColumn<Cancellazione>("cancella");
        QTest::addColumn<bool>("operMissing");
        const Cancellazione ogniTx1 = [](const ProgramFolder &folder) { cancellaFileTx1(folder); };
        const Cancellazione scrittiDalPacchetto = [](const ProgramFolder &folder) {
            cancellaFileScritti(folder, scritti({u"oper.tx1"_s, u"COMPO.TX1"_s}));
        };
        QTest::newRow("every .tx1") << ogniTx1 << false;
        QTest::newRow("every .tx1, one a kill left missing") << ogniTx1 << true;
        QTest::newRow("the files the split wrote") << scrittiDalPacchetto << false;
        QTest::newRow("the files the split wrote, one a kill left missing") << scrittiDalPacchetto << true;
    }
    // Whichever route runs, the hidden leftovers must be gone too: after a later INI write dated
    // two days ahead, only the INI file may remain, hidden files included.
    void aDeletedDownloadNeverComesBack()
    {
        QFETCH(Cancellazione, cancella);
        QFETCH(bool, operMissing);
        TestContext test;
        if (!operMissing)
            test.writeFile(u"oper.tx1"_s, "#scaricato#\r\n");
        test.writeFile(u"COMPO.TX1"_s, "#scaricato#\r\n");
        // What a download cut on a file system without second names left of the one before.
        test.writeFile(u".kx3k9z1.oper.tx1.aside"_s, "#precedente#\r\n");
        test.writeFile(u".kx3k9z2.compo.tx1.aside"_s, "#precedente#\r\n");

        cancella(test.context().programFolder());
        TextFile::replaceFiles({{test.path(u"KX58TORVA.INI"_s), "[BaseDati]\r\n"}},
                               std::time(nullptr) + 2 * 24 * 60 * 60);

        QCOMPARE(QDir(test.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{u"KX58TORVA.INI"_s});
    }
};

QTEST_GUILESS_MAIN(TestScaricoOperatori)
#include "tst_ScaricoOperatori.moc"
