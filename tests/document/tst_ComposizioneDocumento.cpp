/*
 * Runs ComposizioneDocumento end to end on a fresh BancoDocumento bench in each slot. The slot
 * first queues the box text it expects with prompt.expect, then calls esegui(). It then checks the
 * resulting PDF through poppler command-line tools, the PaginaN.tmp files left behind and the
 * context's state. The inizioPagina callback gets each page number as that page starts, so tests
 * can record the page sequence, cancel at a chosen page or close a view in the middle of a run.
 * nomeFilePdf and testoVersione are also checked on their own.
 */
#include "BancoDocumento.h"
#include "core/data/Recordset.h"
#include "document/ComposizioneDocumento.h"

#include <QTest>

using namespace kx;
using namespace Qt::StringLiterals;

namespace {

// Title of the information box after a successful run; compared with the last box shown.
const QString TitoloCreato = u"Compilazione File di stampa"_s;

// Builds the exact success text for a PDF path, e.g. "/d/a.pdf" gives "E' stato creato il file
// /d/a.pdf."; each successful test queues it before running.
QString messaggioCreato(const QString &pdf)
{
    return u"E' stato creato il file "_s + pdf + u'.';
}

/** The placeholders still standing in a page's text. */
QStringList segnapostiRimasti(const QString &testo)
{
    // Static, so the pattern is compiled once. It only matches brackets around ASCII letters,
    // digits and underscores, so "<NumDoma>" is caught but a bracketed text with a space or
    // accented letter is not.
    static const QRegularExpression segnaposto(u"<[A-Za-z_0-9]+>"_s);
    QStringList rimasti;
    // globalMatch yields every non-overlapping match left to right; captured() with no argument is
    // the whole match, brackets included.
    for (auto it = segnaposto.globalMatch(testo); it.hasNext();)
        rimasti.append(it.next().captured());
    return rimasti;
}

/** The texts in order, each found after the one before it. */
bool inOrdine(const QString &testo, const QStringList &parti)
{
    // Each search starts just past the previous hit, so parts may not overlap: for "a204b" with
    // {"204", "04"}, the second search starts at index 4 and fails. An empty list gives true.
    qsizetype da = 0;
    for (const QString &parte : parti) {
        da = testo.indexOf(parte, da);
        if (da < 0)
            return false;
        da += parte.size();
    }
    return true;
}

} // namespace

class TestComposizioneDocumento : public QObject
{
    Q_OBJECT

private slots:
    // Default bench, draft type: checks the success box, callback order, page count, PDF title,
    // that no page files remain, and each page's content.
    void theWholeApplicationGivesOnePagePerSummarySeatAndCourse()
    {
        BancoDocumento banco;
        Context &context = banco.test.context();
        const QString pdf = banco.pdf(u"BOZZA"_s);
        banco.test.prompt.expect(messaggioCreato(pdf));
        QList<int> pagineIniziate;
        ComposizioneDocumento run(context);
        run.inizioPagina = [&](int numero) { pagineIniziate.append(numero); };

        QVERIFY(run.esegui());

        QCOMPARE(banco.test.prompt.shown().last().title, TitoloCreato);
        QCOMPARE(banco.test.prompt.shown().last().icon, Prompt::Icon::Information);
        // The callback must fire once per page, ascending, with no repeats or gaps.
        QCOMPARE(pagineIniziate, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        QCOMPARE(paginePdf(pdf), 8);
        QVERIFY(eseguiStrumento(u"pdfinfo"_s, {pdf}).contains(TitoloDocumentoPdf));
        // Page files must all be gone after success; on failure the message lists the ones left.
        QVERIFY2(banco.pagineTemporanee().isEmpty(), qPrintable(banco.pagineTemporanee().join(u' ')));

        QStringList testi;
        for (int k = 1; k <= 8; ++k) {
            const QString testo = testoPaginaPdf(pdf, k);
            testi.append(testo);
            // Every page carries its own number as "( k)", e.g. "( 3)" on page 3.
            QVERIFY2(testo.contains(u"( "_s + QString::number(k) + u')'), qPrintable(testo));
            // The header fields must appear in this order on every page, ending with the
            // testoVersione text.
            QVERIFY2(inOrdine(testo, {u"204"_s, u"15/03/2021"_s, u"BOZZA"_s, u"(ver. 1.0.5)"_s}),
                     qPrintable(testo));
            // No template placeholder may survive substitution on any page.
            QVERIFY2(segnapostiRimasti(testo).isEmpty(), qPrintable(segnapostiRimasti(testo).join(u' ')));
        }
        // Summary page: 2 seats, 3 courses, and the total 1.234.567,50. That total is 234567,5 +
        // 1000000 + 0 from the three course pages, written with Italian thousand grouping.
        QVERIFY2(inOrdine(testi[0],
                          {u"Sedi interessate"_s, u"2"_s, u"Corsi proposti"_s, u"3"_s, u"1.234.567,50"_s}),
                 qPrintable(testi[0]));
        QVERIFY2(testi[1].contains(u"DICHIARA"_s), qPrintable(testi[1]));
        QVERIFY2(inOrdine(testi[2], {u"Gruppo e codice operatore"_s, u"B"_s, u"17"_s, u"PARTITA IVA"_s,
                                     u"01234567890"_s, u"Mario Rossi"_s, u"05/03/1960"_s,
                                     u"IT60X0542811101000000123456"_s, u"ENTE FORMAZIONE ESEMPIO"_s,
                                     u"Istruzione post-secondaria"_s, u"8542"_s}),
                 qPrintable(testi[2]));
        QVERIFY2(inOrdine(testi[3], {u"SEDE INTERESSATA"_s, u"Sede Legale Ente"_s, u"Roma"_s, u"H501"_s,
                                     u"Bacino Centro"_s, u"Anna Bianchi"_s}),
                 qPrintable(testi[3]));
        QVERIFY2(inOrdine(testi[4], {u"Unita Locale Milano"_s, u"Milano"_s, u"F205"_s}),
                 qPrintable(testi[4]));
        // Course code and cost for the last three pages. These expected costs carry no thousand
        // separators, unlike the summary's total.
        const QList<QStringList> corsi{{u"Corso 1/0001"_s, u"234567,5"_s},
                                       {u"Corso 1/0002"_s, u"1000000"_s},
                                       {u"Corso 2/0001"_s, u"0"_s}};
        // testi is zero-based, so pages 6 to 8 are testi[5 + c] for courses 0 to 2.
        for (int c = 0; c < corsi.size(); ++c)
            QVERIFY2(inOrdine(testi[5 + c],
                              {u"SCHEDA CORSO"_s, u"Q01 - "_s + corsi[c][0], u"Costo totale"_s, corsi[c][1]}),
                     qPrintable(testi[5 + c]));
    }

    // allungaValori lengthens the bench's values. Eight pages must still result, so no page spills
    // onto a second sheet. Each of the four font faces must appear in pdffonts' list.
    void everyPageFitsOneSheetWithEveryValueAtItsFullLength()
    {
        BancoDocumento banco;
        banco.allungaValori();
        const QString pdf = banco.pdf(u"BOZZA"_s);
        banco.test.prompt.expect(messaggioCreato(pdf));

        QVERIFY(ComposizioneDocumento(banco.test.context()).esegui());

        QCOMPARE(paginePdf(pdf), 8);
        const QString caratteri = eseguiStrumento(u"pdffonts"_s, {pdf});
        // The trailing space in "LiberationSans " and "LiberationSerif " keeps the Bold face's
        // name from satisfying those checks.
        for (const QString &faccia :
             {u"LiberationSans "_s, u"LiberationSans-Bold"_s, u"LiberationSerif "_s, u"DejaVuSans"_s})
            QVERIFY2(caratteri.contains(faccia), qPrintable(caratteri));
    }

    // After a run over all seats, the seat and its filter stay at the last seat, 2. The
    // description stays as set, every listed view is closed with no filter, and the print type is
    // unchanged.
    void aRunOverEverySeatLeavesTheLastSeatAndClosedViews()
    {
        BancoDocumento banco;
        Context &context = banco.test.context();
        // Sentinel value that shows the run never writes the seat description.
        context.corsi().DesSedeCorrente = u"non toccata"_s;
        banco.test.prompt.expect(messaggioCreato(banco.pdf(u"BOZZA"_s)));
        QVERIFY(ComposizioneDocumento(context).esegui());

        QCOMPARE(context.corsi().SedeCorrente, u"2"_s);
        QCOMPARE(context.corsi().FiltroSedeCorrente, u"NumDoma=204 AND SedeInteressata=2"_s);
        QCOMPARE(context.corsi().DesSedeCorrente, u"non toccata"_s);
        for (const QString &vista :
             {u"QryDomande"_s, u"QrySediIntCorsi"_s, u"QryCorsi"_s, u"QryDomandeSedLeg"_s}) {
            Recordset &rs = context.DE().rs(vista);
            QVERIFY2(!rs.isOpen(), qPrintable(vista));
            QVERIFY2(rs.filter().isEmpty(), qPrintable(vista));
        }
        QCOMPARE(context.stampa().TipoStampa, u"BOZZA"_s);
    }

    // With seat 1 preset, all seat pages print but only seat 1's courses: 3 fixed + 2 seat + 2
    // course pages = 7. The chosen seat is still set afterwards.
    void withOneSeatChosenAllSeatsButOnlyItsCoursesArePrinted()
    {
        BancoDocumento banco;
        Context &context = banco.test.context();
        context.stampa().TipoStampa = u"ORIGINALE"_s;
        context.corsi().SedeCorrente = u"1"_s;
        context.corsi().FiltroSedeCorrente = u"NumDoma=204 AND SedeInteressata=1"_s;
        const QString pdf = banco.pdf(u"ORIGINALE"_s);
        banco.test.prompt.expect(messaggioCreato(pdf));

        QVERIFY(ComposizioneDocumento(context).esegui());

        QCOMPARE(paginePdf(pdf), 3 + 2 + 2);
        QVERIFY(testoPaginaPdf(pdf, 5).contains(u"Unita Locale Milano"_s));
        QVERIFY(testoPaginaPdf(pdf, 6).contains(u"Corso 1/0001"_s));
        QVERIFY(testoPaginaPdf(pdf, 7).contains(u"Corso 1/0002"_s));
        // The ORIGINALE type reaches the page header as well as the file name.
        QVERIFY(testoPaginaPdf(pdf, 7).contains(u"ORIGINALE"_s));
        QCOMPARE(context.corsi().SedeCorrente, u"1"_s);
    }

    // A course key switches to the single-course draft. Its only page shows the type, the course
    // and a footer that reads "( 1)".
    void theSingleCourseDraftIsOnePageOfThatCourse()
    {
        BancoDocumento banco;
        Context &context = banco.test.context();
        context.stampa().TipoStampa = TipiStampa::BozzaCorso;
        const QString pdf = banco.pdf(u"BOZZA CORSO"_s);
        banco.test.prompt.expect(messaggioCreato(pdf));

        QVERIFY(ComposizioneDocumento(context, ChiaveCorso{204, u"1"_s, u"0002"_s}).esegui());

        QCOMPARE(paginePdf(pdf), 1);
        const QString testo = testoPaginaPdf(pdf, 1);
        QVERIFY2(inOrdine(testo, {u"BOZZA CORSO"_s, u"Corso 1/0002"_s, u"( 1)"_s}), qPrintable(testo));
        QVERIFY(banco.pagineTemporanee().isEmpty());
    }

    // Polish, Turkish and Hungarian letters are written into course 0002's name; the page must
    // show them exactly as stored.
    void lettersTheTransmissionFileRefusesArePrintedAsTyped()
    {
        BancoDocumento banco;
        Context &context = banco.test.context();
        banco.db.execute(
            u"UPDATE CorsiProp SET DenCorso = 'Corso di Łódź, Şişli e Győr' WHERE Corso = '0002'"_s);
        context.stampa().TipoStampa = TipiStampa::BozzaCorso;
        const QString pdf = banco.pdf(u"BOZZA CORSO"_s);
        banco.test.prompt.expect(messaggioCreato(pdf));

        QVERIFY(ComposizioneDocumento(context, ChiaveCorso{204, u"1"_s, u"0002"_s}).esegui());

        const QString testo = testoPaginaPdf(pdf, 1);
        QVERIFY2(testo.contains(u"Q01 - Corso di Łódź, Şişli e Győr"_s), qPrintable(testo));
    }

    // A key for a course that is not in the data: error 3021, no PDF and no page files.
    void theSingleCourseDraftOfACourseNoLongerStoredMakesNoPdf()
    {
        BancoDocumento banco;
        Context &context = banco.test.context();
        context.stampa().TipoStampa = TipiStampa::BozzaCorso;
        // The two spaces after "Errore" are part of the expected text.
        banco.test.prompt.expect(u"Errore  3021 --> "_s + RoutineError::standardDescription(3021));

        QVERIFY(!ComposizioneDocumento(context, ChiaveCorso{204, u"1"_s, u"0009"_s}).esegui());

        QCOMPARE(banco.test.prompt.shown().last().title, u"Errore generico"_s);
        QVERIFY(!QFile::exists(banco.pdf(u"BOZZA CORSO"_s)));
        QVERIFY(banco.pagineTemporanee().isEmpty());
    }

    // Rows: the name joins group and operator code, then province, request number and print type
    // with dashes; "BOZZA CORSO" keeps its space.
    void thePdfNameEndsWithThePrintType_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("nome");
        QTest::newRow("draft") << u"BOZZA"_s << u"KX58TORVA-B17-XY-Domanda204-BOZZA.pdf"_s;
        QTest::newRow("definitive") << u"ORIGINALE"_s << u"KX58TORVA-B17-XY-Domanda204-ORIGINALE.pdf"_s;
        QTest::newRow("single-course draft, its blank kept")
            << u"BOZZA CORSO"_s << u"KX58TORVA-B17-XY-Domanda204-BOZZA CORSO.pdf"_s;
    }
    void thePdfNameEndsWithThePrintType()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, nome);
        QCOMPARE(nomeFilePdf(u"B"_s, u"17"_s, u"XY"_s, 204, tipo), nome);
    }

    void theVersionText()
    {
        // The constructor reads the context's version, so impostaVersione must come before
        // constructing for "(ver. 2.10.0)" to show.
        QCOMPARE(testoVersione(u"1.0.5"_s), u"(ver. 1.0.5)"_s);
        BancoDocumento banco;
        banco.test.context().impostaVersione(u"2.10.0"_s);
        QCOMPARE(ComposizioneDocumento(banco.test.context()).TestoVersione, u"(ver. 2.10.0)"_s);
    }

    // Rows cancel at the first page, at the operator page (3) and at the first course page (6).
    void aCancelAtAPageLeavesTheFilesBeforeItAndNoPdf_data()
    {
        QTest::addColumn<int>("pagina");
        QTest::newRow("at the summary") << 1;
        QTest::newRow("at the operator page") << 3;
        QTest::newRow("at the first course") << 6;
    }
    void aCancelAtAPageLeavesTheFilesBeforeItAndNoPdf()
    {
        QFETCH(int, pagina);
        BancoDocumento banco;
        ComposizioneDocumento run(banco.test.context());
        QList<int> pagineIniziate;
        // annulla() inside the callback does not stop later pages from starting, since the last
        // one seen is still 8. Yet esegui returns false with no box and no PDF. Only the files of
        // pages before the cancel remain, e.g. cancelling at 3 leaves Pagina1.tmp and Pagina2.tmp.
        run.inizioPagina = [&](int numero) {
            pagineIniziate.append(numero);
            if (numero == pagina)
                run.annulla();
        };

        QVERIFY(!run.esegui());

        QVERIFY(banco.test.prompt.shown().isEmpty());
        QVERIFY(!QFile::exists(banco.pdf(u"BOZZA"_s)));
        QStringList attese;
        for (int k = 1; k < pagina; ++k)
            attese.append(u"Pagina"_s + QString::number(k) + u".tmp"_s);
        QCOMPARE(banco.pagineTemporanee(), attese);
        QCOMPARE(pagineIniziate.last(), 8);
    }

    // Removing one template file makes the run fail before any page starts, with error 53 ending
    // in that file's path.
    void aMissingTemplateStopsTheRunBeforeTheFirstPage_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("modello");
        QTest::newRow("the operator page's") << u"BOZZA"_s << u"_JW63PELO-03.dat"_s;
        QTest::newRow("the course page's, for a draft of one course")
            << u"BOZZA CORSO"_s << u"_JW63PELO-05.dat"_s;
    }
    void aMissingTemplateStopsTheRunBeforeTheFirstPage()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, modello);
        BancoDocumento banco;
        // The removal must succeed, which proves the bench had written that template.
        QVERIFY(QFile::remove(banco.test.path(modello)));
        banco.test.context().stampa().TipoStampa = tipo;
        banco.test.prompt.expect(u"Errore  53 --> "_s + RoutineError::standardDescription(53) + u": "_s +
                                 banco.test.path(modello));
        bool iniziata = false;
        ComposizioneDocumento run(banco.test.context(), ChiaveCorso{204, u"1"_s, u"0001"_s});
        run.inizioPagina = [&](int) { iniziata = true; };

        QVERIFY(!run.esegui());

        const ShownBox box = banco.test.prompt.shown().last();
        QCOMPARE(box.title, u"Errore generico"_s);
        QCOMPARE(box.icon, Prompt::Icon::Warning);
        QVERIFY(!iniziata);
        QVERIFY(banco.pagineTemporanee().isEmpty());
        QVERIFY(!QFile::exists(banco.pdf(tipo)));
    }

    // A group or province value holding "../" is refused with error 5, which quotes the value; no
    // page starts and nothing lands in the folder's parent.
    void aPdfNameLeavingTheProgramFolderRefusesTheRun_data()
    {
        QTest::addColumn<QString>("grupOpe");
        QTest::addColumn<QString>("sigProv");
        QTest::addColumn<QString>("dato");
        QTest::addColumn<QString>("fuori");
        // "fuori" is where the joined name would resolve. With group "A/../../x", the name's
        // directory part climbs out of the bench folder, leaving "x17-XY-Domanda204-BOZZA.pdf" in
        // its parent.
        QTest::newRow("group") << u"A/../../x"_s << u"XY"_s << u"A/../../x"_s
                               << u"x17-XY-Domanda204-BOZZA.pdf"_s;
        QTest::newRow("province") << u"B"_s << u"/../../x"_s << u"/../../x"_s << u"x-Domanda204-BOZZA.pdf"_s;
    }
    void aPdfNameLeavingTheProgramFolderRefusesTheRun()
    {
        QFETCH(QString, grupOpe);
        QFETCH(QString, sigProv);
        QFETCH(QString, dato);
        QFETCH(QString, fuori);
        BancoDocumento banco;
        banco.test.context().domanda().GrupOpeCorrente = grupOpe;
        // No WHERE clause, so every province row gets the value.
        banco.db.execute(u"UPDATE Province SET SigProv = '"_s + sigProv + u'\'');
        const QString esterno = QFileInfo(banco.test.folder()).path() + u'/' + fuori;
        banco.test.prompt.expect(u"Errore  5 --> Il dato \""_s + dato +
                                 u"\" non può far parte del nome del file PDF"_s);
        bool iniziata = false;
        ComposizioneDocumento run(banco.test.context());
        run.inizioPagina = [&](int) { iniziata = true; };

        const bool creato = run.esegui();
        // The removal runs before any QVERIFY can return early, so a file written outside is
        // always cleaned up; its result is also the check.
        const bool scrittoFuori = QFile::remove(esterno);

        QVERIFY(!creato);
        QVERIFY(!scrittoFuori);
        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.test.prompt.shown().last().title, u"Errore generico"_s);
        QVERIFY(!iniziata);
        QVERIFY(banco.pagineTemporanee().isEmpty());
    }

    // Unlike a cancel, a closed view leaves no page files at all, as well as no box and no PDF.
    void aClosedViewEndsTheCompositionWithoutPdfOrSuccessBox()
    {
        BancoDocumento banco;
        ComposizioneDocumento run(banco.test.context());
        // The seats' view closed under the run while the first seat's courses print, as another routine
        // closing it would: the run cannot go on to the next seat.
        run.inizioPagina = [&](int numero) {
            if (numero == 6)
                banco.test.context().DE().rs(u"QrySediIntCorsi"_s).close();
        };

        QVERIFY(!run.esegui());

        QVERIFY(banco.test.prompt.shown().isEmpty());
        QVERIFY(!QFile::exists(banco.pdf(u"BOZZA"_s)));
        QVERIFY2(banco.pagineTemporanee().isEmpty(), qPrintable(banco.pagineTemporanee().join(u' ')));
    }
};

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(TestComposizioneDocumento)
#include "tst_ComposizioneDocumento.moc"
