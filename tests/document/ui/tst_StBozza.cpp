/*
 * Drives the print-run window StBozza for a draft or a definitive request. Banco fills the shared
 * context with application 7 and puts in place a document callback that records the print kind and
 * seat of each run and answers with a chosen PDF result. Finestra builds and shows the window over
 * that context; it builds Banco first because Banco is declared first. The slots cover the
 * captions and buttons for each request, the wrapping of the note, how the interval text is stored
 * in milliseconds, tab order and the default button, numeric-only input, repeated runs, the
 * definitive-printed flag and the printer setup.
 */
#include "TestContext.h"
#include "WindowTesting.h"
#include "core/state/CourseEditorState.h"
#include "core/state/CurrentApplication.h"
#include "core/state/InstallationState.h"
#include "core/state/PrintRequest.h"
#include "core/state/ServiziStampa.h"
#include "core/ui/ImageButton.h"
#include "document/ui/StBozza.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTest>
#include <QTextLayout>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

// Exact text the note label must show. The doubled space before "eccessiva" and the line feed
// before "Nota:" are part of the comparison, and theNoteIsAParagraphOfItsOwn lays out that line
// feed as a forced break.
const QString Nota =
    u"E' possibile impostare un intervallo di stampa nel caso in cui lo spooler della stampante abbia una "
    u"capacità ridotta di memoria e quindi potrebbe generare degli errori in fase di stampa per una mole di "
    u"dati  eccessiva.\n"
    u"Nota: per non impostare nessun intervallo di stampa lasciare 0 nell'apposito spazio."_s;

/**
 * The current application 7 of operator A-12 and a document run that records what it was asked to
 * print, leaves seat 3 as the last one printed, and answers whether it made the PDF.
 */
struct Banco
{
    // Owns the context the window reads and the recorders the slots inspect: prompts, beeps, help
    // topics and expected dialogs.
    TestContext test;
    /** Per run: the kind of document and the seat. */
    QStringList esecuzioni;
    // Returned by every run as whether the PDF was made. Rows set it to false before pressing
    // Conferma to model a run that made nothing.
    bool pdfCreato = true;

    // Sets the request and the current application before Finestra builds the window, so the
    // window sees them from the start.
    explicit Banco(const QString &richiesta)
    {
        Context &context = test.context();
        context.stampa().RichiestaStampa = richiesta;
        context.domanda().NumDomaCorrente = 7;
        context.domanda().GrupOpeCorrente = u"A"_s;
        // Padded with spaces, because the header check expects the window to show it trimmed as
        // "12".
        context.domanda().OperatoreCorrente = u"  12 "_s;
        context.domanda().DenominazioneOpCorrente = u"Centro Formazione Valdoria"_s;
        // Each run appends "<TipoStampa> sede '<SedeCorrente>'". A draft over every seat, for
        // which the window empties the seat first, records "BOZZA sede ''". The lambda holds this
        // and the context by reference, so it must not outlive the Banco.
        context.serviziStampa().documento = [this, &context] {
            esecuzioni << context.stampa().TipoStampa + u" sede '"_s + context.corsi().SedeCorrente + u'\'';
            // As a run over every seat does, it leaves the last seat it printed.
            context.corsi().SedeCorrente = u"3"_s;
            // The seat filter is also left narrowed to seat 3, so a following run starts from the
            // state a single-seat run would leave.
            context.corsi().FiltroSedeCorrente = u"NumDoma=7 AND SedeInteressata=3"_s;
            return pdfCreato;
        };
    }
    PrintRequest &stampa() { return test.context().stampa(); }
};

/** The window as SelBozza shows it. */
struct Finestra
{
    Banco banco;
    // Built from banco's context. It is declared after banco, so it is constructed after the
    // context is filled and destroyed before it.
    StBozza finestra;

    // Shown at once because the focus, default-button and visibility checks need a window on
    // screen.
    explicit Finestra(const QString &richiesta) : banco(richiesta), finestra(banco.test.context())
    {
        finestra.show();
    }
    QWidget *w() { return &finestra; }
    // Text of the child label with the given object name, as found by control.
    QString testo(const QString &nome) { return control<QLabel>(w(), nome)->text(); }
    QLineEdit *intervallo() { return control<QLineEdit>(w(), u"txtIntervallo"_s); }
};

} // namespace

class TestStBozza : public QObject
{
    Q_OBJECT

private slots:
    // One row per request: the window title, the kind caption, and the help topic the window must
    // report and send.
    void theWindowShowsTheRequestAndTheApplication_data()
    {
        QTest::addColumn<QString>("richiesta");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("argomento");
        QTest::newRow("draft") << u"Stampa Bozza"_s << u"Stampa Bozza"_s
                               << u"STAMPA DELLA BOZZA DELLA DOMANDA."_s << 8000;
        QTest::newRow("definitive") << u"Stampa Definitivo"_s << u"Stampa Originale, Copia"_s
                                    << u"STAMPA DEL MODULO DI DOMANDA ORIGINALE E IN COPIA."_s << 9000;
    }

    // Besides the fixed captions, each of the four buttons must be enabled and show its own
    // picture. Help must reach the row's topic both from the Aiuto button and from F1 typed in the
    // interval field.
    void theWindowShowsTheRequestAndTheApplication()
    {
        QFETCH(QString, richiesta);
        QFETCH(QString, titolo);
        QFETCH(QString, tipo);
        QFETCH(int, argomento);
        Finestra f(richiesta);
        QCOMPARE(f.finestra.windowTitle(), titolo);
        QCOMPARE(f.testo(u"lblTipoStampa"_s), tipo);
        QCOMPARE(control<QGroupBox>(f.w(), u"frmOperPres"_s)->title(), u"Domanda selezionata"_s);
        QCOMPARE(f.testo(u"lblGrOpePres"_s), u"A"_s);
        QCOMPARE(f.testo(u"lblOpePres"_s), u"12"_s);
        QCOMPARE(f.testo(u"lblDenOpePres"_s), u"Centro Formazione Valdoria"_s);
        QCOMPARE(f.testo(u"Label1_0"_s), u"Domanda"_s);
        QCOMPARE(f.testo(u"lblProposta"_s), u"7"_s);
        QCOMPARE(control<QGroupBox>(f.w(), u"Frame1"_s)->title(), u" Intervallo di stampa"_s);
        QCOMPARE(f.testo(u"Label2"_s), u"Intervallo di stampa:"_s);
        QCOMPARE(f.intervallo()->text(), u"0"_s);
        QCOMPARE(f.testo(u"Label3"_s), u"secondi."_s);
        QCOMPARE(f.testo(u"Label1_1"_s), Nota);
        const QList<std::pair<QString, QString>> pulsanti{{u"CmdImpStamp"_s, u"ImgImpSt"_s},
                                                          {u"cmdSt"_s, u"imgConferma"_s},
                                                          {u"cmdAnnSt"_s, u"imgAnnulla"_s},
                                                          {u"cmdAiuto"_s, u"imgHelp"_s}};
        for (const auto &[nome, immagine] : pulsanti) {
            QCOMPARE(control<ImageButton>(f.w(), nome)->shownPicture(), immagine);
            QVERIFY(control<ImageButton>(f.w(), nome)->isEnabled());
        }
        QCOMPARE(control<ImageButton>(f.w(), u"CmdImpStamp"_s)->text(),
                 u"Imposta la stampante predefinita"_s);
        QCOMPARE(control<ImageButton>(f.w(), u"cmdSt"_s)->text(), u"Conferma"_s);
        QCOMPARE(control<ImageButton>(f.w(), u"cmdAnnSt"_s)->text(), u"Annulla"_s);

        QCOMPARE(f.finestra.argomentoAiuto(), argomento);
        f.banco.test.writeFile(u"KX58TORVA.htm"_s, "<html></html>");
        // A help file is written and named so that both help requests get as far as recording
        // their topic.
        f.banco.test.context().installazione().FileAiuto = u"KX58TORVA.htm"_s;
        press(f.w(), u"cmdAiuto"_s);
        // Pressing Aiuto can take the activation away, and F1 reaches the field only once the
        // window is active again.
        QVERIFY(QTest::qWaitForWindowActive(f.w()));
        f.intervallo()->setFocus();
        QTest::keyClick(f.intervallo(), Qt::Key_F1);
        // Two identical topics: the first comes from the button, the second from F1.
        QCOMPARE(f.banco.test.help.topics, (QList<int>{argomento, argomento}));
    }

    // Lays out the label's text the way the label wraps it, then checks that "Nota:" starts a line
    // and shares it with the words after it.
    void theNoteIsAParagraphOfItsOwn()
    {
        Finestra f(u"Stampa Bozza"_s);
        QVERIFY(QTest::qWaitForWindowExposed(f.w()));
        const QLabel *etichetta = control<QLabel>(f.w(), u"Label1_1"_s);
        // The label's lines, wrapped at its width as it paints them.
        QString testo = etichetta->text();
        // QTextLayout does not break at a line feed but does break at QChar::LineSeparator, so the
        // swap reproduces the label's forced break.
        testo.replace(u'\n', QChar::LineSeparator);
        QTextLayout layout(testo, etichetta->font());
        QTextOption opzioni;
        opzioni.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(opzioni);
        layout.beginLayout();
        // Every line gets the label's content width, which gives the same word wrapping the label
        // paints with.
        for (QTextLine riga = layout.createLine(); riga.isValid(); riga = layout.createLine())
            riga.setLineWidth(etichetta->contentsRect().width());
        layout.endLayout();
        const int nota = int(testo.indexOf(u"Nota:"_s));
        const QTextLine riga = layout.lineForTextPosition(nota);
        QVERIFY(riga.isValid());
        // The note begins its line and goes on in it: "Nota:" does not stand alone.
        QCOMPARE(riga.textStart(), nota);
        // "Nota: " is 6 characters long, so a longer line holds words beyond the heading.
        QVERIFY(riga.textLength() > int(QStringView(u"Nota: ").size()));
    }

    // How the interval text becomes IntervalloStampa in milliseconds. "2" gives 2000, and "2,6" is
    // rounded to 3 seconds, giving 3000 rather than 2600. "0", empty and the malformed "1,," store
    // nothing, so the earlier 777 remains. 9999999 seconds would be 9999999000 ms, above the int
    // maximum, so 2147483647 is stored.
    void theIntervalIsStoredOnConfirmation_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("intervallo");
        QTest::newRow("0 stores nothing") << u"0"_s << 777;
        QTest::newRow("empty stores nothing") << QString() << 777;
        QTest::newRow("2 seconds") << u"2"_s << 2000;
        QTest::newRow("2,6 rounds") << u"2,6"_s << 3000;
        QTest::newRow("1,, stores nothing") << u"1,,"_s << 777;
        QTest::newRow("beyond 32 bits") << u"9999999"_s << 2147483647;
    }

    void theIntervalIsStoredOnConfirmation()
    {
        QFETCH(QString, testo);
        QFETCH(int, intervallo);
        Finestra f(u"Stampa Bozza"_s);
        // A value no row stores, so rows that store nothing show that the earlier value is kept.
        // Every row still makes exactly one run.
        f.banco.stampa().IntervalloStampa = 777;
        f.intervallo()->setText(testo);
        press(f.w(), u"cmdSt"_s);
        QCOMPARE(f.banco.stampa().IntervalloStampa, intervallo);
        QCOMPARE(f.banco.esecuzioni.size(), 1);
    }

    // The expected order starts at the interval field and then takes every image button from left
    // to right. Tab is pressed once per remaining widget, and each widget reached is recorded.
    void theKeyboardGoesThroughTheButtonsAsLaidOut()
    {
        Finestra f(u"Stampa Bozza"_s);
        QApplication::setActiveWindow(f.w());
        QVERIFY(QTest::qWaitForWindowActive(f.w()));
        QList<ImageButton *> pulsanti = f.w()->findChildren<ImageButton *>();
        // Maps each button's origin into the window, so buttons inside different group boxes are
        // compared on one axis.
        const auto x = [&f](const QWidget *p) { return p->mapTo(f.w(), QPoint()).x(); };
        std::sort(pulsanti.begin(), pulsanti.end(), [&x](QWidget *a, QWidget *b) { return x(a) < x(b); });
        QList<QWidget *> attesi{f.intervallo()};
        attesi.append(QList<QWidget *>(pulsanti.begin(), pulsanti.end()));
        QList<QWidget *> visitati{f.intervallo()};
        f.intervallo()->setFocus();
        for (int i = 1; i < attesi.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visitati.append(QApplication::focusWidget());
        }
        QCOMPARE(visitati, attesi);

        // Enter in the interval is swallowed by its numeric filter; on Conferma it prints.
        f.intervallo()->setFocus();
        QTest::keyClick(f.intervallo(), Qt::Key_Return);
        QVERIFY(f.banco.esecuzioni.isEmpty());
        auto *conferma = control<ImageButton>(f.w(), u"cmdSt"_s);
        QVERIFY(conferma->isDefault());
        conferma->setFocus();
        QTest::keyClick(conferma, Qt::Key_Return);
        // One draft run over every seat, since the window empties the seat before running.
        QCOMPARE(f.banco.esecuzioni, QStringList{u"BOZZA sede ''"_s});
    }

    // A typed point shows as a comma, and a letter is refused: the text stays "2,5", a box titled
    // "Campo Numerico" appears and exactly one beep sounds.
    void theIntervalTakesNumericKeysOnly()
    {
        Finestra f(u"Stampa Bozza"_s);
        f.intervallo()->clear();
        QTest::keyClicks(f.intervallo(), u"2.5"_s);
        QCOMPARE(f.intervallo()->text(), u"2,5"_s);
        f.banco.test.prompt.expect(u"Carattere non numerico"_s);
        QTest::keyClick(f.intervallo(), Qt::Key_A);
        QCOMPARE(f.intervallo()->text(), u"2,5"_s);
        QCOMPARE(f.banco.test.prompt.shown().last().title, u"Campo Numerico"_s);
        QCOMPARE(f.banco.test.beeper.beeps, 1);
    }

    // Two confirmations make two runs and the window stays open; only Annulla hides it, and
    // without a further run.
    void eachConfirmationIsARunOfTheChosenSeatsAndTheWindowStaysOpen()
    {
        Finestra f(u"Stampa Bozza"_s);
        // A single-course draft just before: the whole application is never printed as one.
        f.banco.stampa().TipoStampa = u"BOZZA CORSO"_s;
        press(f.w(), u"cmdSt"_s);
        QVERIFY(f.finestra.isVisible());
        press(f.w(), u"cmdSt"_s);
        // The second run prints every seat again, not the one the first left.
        QCOMPARE(f.banco.esecuzioni, (QStringList{u"BOZZA sede ''"_s, u"BOZZA sede ''"_s}));
        QVERIFY(f.finestra.isVisible());
        // Annulla hides the window, and the run count stays at two.
        press(f.w(), u"cmdAnnSt"_s);
        QVERIFY(!f.finestra.isVisible());
        QCOMPARE(f.banco.esecuzioni.size(), 2);
    }

    // After a definitive request the flag becomes true only when the PDF is made. A run that makes
    // nothing leaves a false flag false but does not clear one that is already true, and a draft
    // never sets it.
    void theDefinitiveFlagFollowsTheMadeDocument_data()
    {
        QTest::addColumn<QString>("richiesta");
        QTest::addColumn<bool>("pdfCreato");
        QTest::addColumn<bool>("primaDellaRichiesta");
        QTest::addColumn<bool>("stampata");
        QTest::newRow("definitive, PDF made") << u"Stampa Definitivo"_s << true << false << true;
        QTest::newRow("definitive, cancelled run") << u"Stampa Definitivo"_s << false << false << false;
        QTest::newRow("definitive, already printed") << u"Stampa Definitivo"_s << false << true << true;
        QTest::newRow("draft, PDF made") << u"Stampa Bozza"_s << true << false << false;
    }

    void theDefinitiveFlagFollowsTheMadeDocument()
    {
        QFETCH(QString, richiesta);
        QFETCH(bool, pdfCreato);
        QFETCH(bool, primaDellaRichiesta);
        QFETCH(bool, stampata);
        Finestra f(richiesta);
        f.banco.stampa().StampaDefinitivaEseguita = primaDellaRichiesta;
        f.banco.pdfCreato = pdfCreato;
        press(f.w(), u"cmdSt"_s);
        QCOMPARE(f.banco.stampa().StampaDefinitivaEseguita, stampata);
        QCOMPARE(f.banco.esecuzioni.size(), 1);
        // Draft requests run with kind BOZZA, definitive ones with ORIGINALE.
        QVERIFY(
            f.banco.esecuzioni.first().startsWith(richiesta == u"Stampa Bozza" ? u"BOZZA " : u"ORIGINALE "));
    }

    // After a definitive run that made its PDF, focus and the default move to Annulla, so a second
    // Enter closes the window. Otherwise both stay on Conferma and a second Enter prints again.
    void onceTheOriginalIsPrintedEnterCloses_data()
    {
        QTest::addColumn<QString>("richiesta");
        QTest::addColumn<bool>("pdfCreato");
        QTest::addColumn<QString>("pulsante");
        QTest::newRow("the original printed") << u"Stampa Definitivo"_s << true << u"cmdAnnSt"_s;
        QTest::newRow("the original not made") << u"Stampa Definitivo"_s << false << u"cmdSt"_s;
        QTest::newRow("a draft") << u"Stampa Bozza"_s << true << u"cmdSt"_s;
    }

    void onceTheOriginalIsPrintedEnterCloses()
    {
        QFETCH(QString, richiesta);
        QFETCH(bool, pdfCreato);
        QFETCH(QString, pulsante);
        Finestra f(richiesta);
        f.banco.pdfCreato = pdfCreato;
        QApplication::setActiveWindow(f.w());
        auto *conferma = control<ImageButton>(f.w(), u"cmdSt"_s);
        conferma->setFocus();
        QTest::keyClick(conferma, Qt::Key_Return);
        QCOMPARE(f.banco.esecuzioni.size(), 1);
        // The button that has the focus after the run, and the one framed when the focus leaves it.
        QCOMPARE(QApplication::focusWidget()->objectName(), pulsante);
        // With the focus on the field no button holds it, so the default button is the one Enter
        // would press.
        f.intervallo()->setFocus();
        QVERIFY(control<ImageButton>(f.w(), pulsante)->isDefault());
        QCOMPARE(conferma->isDefault(), pulsante == u"cmdSt");

        auto *premuto = control<ImageButton>(f.w(), pulsante);
        premuto->setFocus();
        QTest::keyClick(premuto, Qt::Key_Return);
        // Conferma makes a second run and keeps the window open, while Annulla hides it with no
        // run.
        const bool ristampa = pulsante == u"cmdSt";
        QCOMPARE(f.banco.esecuzioni.size(), ristampa ? 2 : 1);
        QCOMPARE(f.finestra.isVisible(), ristampa);
    }

    // Annulla before any run leaves the definitive flag false and the print kind empty, because
    // the kind is set only when a run starts.
    void cancellingBeforeAnyRunLeavesTheFlag()
    {
        Finestra f(u"Stampa Definitivo"_s);
        press(f.w(), u"cmdAnnSt"_s);
        QVERIFY(f.banco.esecuzioni.isEmpty());
        QVERIFY(!f.banco.stampa().StampaDefinitivaEseguita);
        QVERIFY(f.banco.stampa().TipoStampa.isEmpty());
    }

    // The printer setup runs a QPrintDialog under the name CRStampa. Rejecting it makes no run and
    // leaves the window open.
    void thePrinterSetupChangesNothing()
    {
        Finestra f(u"Stampa Bozza"_s);
        bool mostrata = false;
        f.banco.test.dialogRunner.expect(u"CRStampa"_s, [&mostrata](QDialog &dialog) {
            mostrata = qobject_cast<QPrintDialog *>(&dialog) != nullptr;
            dialog.reject();
        });
        press(f.w(), u"CmdImpStamp"_s);
        QVERIFY(f.banco.test.dialogRunner.allRun());
        QVERIFY(mostrata);
        QVERIFY(f.banco.esecuzioni.isEmpty());
        QVERIFY(f.finestra.isVisible());
    }
};

// A full application object, since the window is shown and takes keyboard input.
QTEST_MAIN(TestStBozza)
#include "tst_StBozza.moc"
