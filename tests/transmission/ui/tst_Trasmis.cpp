/*
 * Drives the Invia and Trasmis windows of the send step through their buttons and checks what each
 * action leaves behind: button pictures and enabled states, the marks read back through flag(),
 * the written file and its copy under Trasmissioni, and the requests the fake server received.
 * BancoTrasmis extends the BancoInvio fixture with a replacement print dialog installed through
 * stampa(), plus helpers that open the window and read its controls. Prompts and dialogs are
 * scripted through the fixture's queues. Each expected prompt or dialog is queued before the press
 * that triggers it, in the order the window will show them, and the whole text of each prompt is
 * compared.
 */
#include "core/state/Preferences.h"
#include "core/state/PrintRequest.h"
#include "core/state/ServiziStampa.h"
#include "core/ui/ImageButton.h"
#include "tests/transmission/ui/BancoInvio.h"
#include "transmission/ui/Invia.h"
#include "transmission/ui/Trasmis.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>

using namespace kx;

namespace {

// Expected prompt texts, compared character for character with what the windows show, so any
// change to the program's wording has to be made here as well.
const QString DomandaVersione =
    u"Si desidera controllare se questa versione dell'applicativo è abilitata alla trasmissione? Qualunque "
    u"sia "
    u"l'esito del controllo, sarà comunque possibile effettuare la copia su dischetto. Per effettuare il "
    u"controllo è necessario che sia attiva la connessione ad Internet."_s;
const QString Abilitata = u"La presente versione dell'applicativo è abilitata alla trasmissione."_s;
const QString NonAbilitata = u"La presente versione dell'applicativo non è abilitata alla trasmissione. "
                             u"Scaricare ed installare il più "
                             u"presto possibile la versione più recente. Continuare l'operazione di copia?"_s;
// The \r\n breaks and the space before the second one belong to the compared text; dropping either
// makes the prompt check fail.
const QString AttivazioneInternet = u"Attivazione collegamento con Internet\r\nProcedere solo dopo aver "
                                    u"aperto la connessione \r\ncon il vostro "
                                    u"Provider"_s;

// Adds to BancoInvio the Trasmis window under test and a record of what the replacement print
// dialog found each time it ran.
struct BancoTrasmis : BancoInvio
{
    // Owned by the fixture so a test can still read the window after pressing a button that hides
    // it; each apri call replaces any window opened earlier.
    std::unique_ptr<Trasmis> finestra;
    /** What the print dialogs found when they were opened. */
    QString richiestaVista;
    // Whether StampaDefinitivaEseguita was already true when the dialog ran, read before this run
    // may set it; aReprintWritesNothing relies on it being true.
    bool eseguitaVista = false;
    // Counts runs of the print dialog, so a cancelled print can still be shown to have opened
    // exactly once.
    int stampe = 0;

    /** The print dialogs' stand-in: a definitive run made, or closed before any. */
    void stampa(bool eseguita, const std::function<void()> &durante = {})
    {
        // Replaces the selBozza service for the rest of the test. Each call counts itself, records
        // the request and flag as found, then runs durante, which may change the database
        // mid-print. Only after that, and only when eseguita is true, does it mark the definitive
        // print done. A false eseguita leaves the flag as it was found, as a print closed before
        // any run would.
        test.context().serviziStampa().selBozza = [this, eseguita, durante] {
            ++stampe;
            richiestaVista = test.context().stampa().RichiestaStampa;
            eseguitaVista = test.context().stampa().StampaDefinitivaEseguita;
            if (durante)
                durante();
            if (eseguita)
                test.context().stampa().StampaDefinitivaEseguita = true;
        };
    }

    // Builds a fresh Trasmis on the fixture's context and shows it. stampata() or stampa() has to
    // be called before this where a test needs them, because the first checks read the window's
    // state straight after opening.
    Trasmis &apri()
    {
        finestra = std::make_unique<Trasmis>(test.context());
        finestra->show();
        return *finestra;
    }

    // Looks the control up by object name, so renaming a control in the window breaks these
    // helpers and every test that uses them.
    ImageButton *pulsante(const QString &nome) { return control<ImageButton>(finestra.get(), nome); }
    // The exit label's text tells the two states apart: it offers to cancel the send while
    // unprinted and reads Esci once printed.
    QString esci() { return control<QLabel>(finestra.get(), u"lblEsci"_s)->text(); }

    /** The e-mail prompt confirmed with the address, or cancelled with an empty one. */
    void email(const QString &indirizzo)
    {
        // Queues the handling of the next frmMailAggInst dialog. An empty indirizzo presses cancel
        // without typing anything, which is how aCancelledAddressWritesNothing reaches the
        // missing-address prompt.
        test.dialogRunner.expect(u"frmMailAggInst"_s, [indirizzo](QDialog &prompt) {
            if (indirizzo.isEmpty()) {
                press(&prompt, u"imgAnnulla"_s);
                return;
            }
            control<QLineEdit>(&prompt, u"txtEMail"_s)->setText(indirizzo);
            press(&prompt, u"imgConferma"_s);
        });
    }

    QString copiaEffettuata()
    {
        // Rebuilds the message shown after the copy: the file name, then the Trasmissioni folder
        // inside the test folder with native separators, joined by the same \r\n breaks the
        // program uses.
        return u"Copia dei dati effettuata.\r\nCopiato file \r\n"_s + NomeFile +
               u"\r\nnella cartella \r\n"_s + QDir::toNativeSeparators(test.path(u"Trasmissioni"_s));
    }

    /** A record of the file written, as a list of its fields. */
    QByteArray riga(const QByteArray &inizio)
    {
        // Returns the first line of the written file that starts with inizio. An empty array means
        // no such line exists, and a contains() call on it is then false.
        for (const QByteArray &r : righe()) {
            if (r.startsWith(inizio))
                return r;
        }
        return {};
    }
};

} // namespace

class TestTrasmis : public QObject
{
    Q_OBJECT

private slots:
    // Checks the Invia header labels against the fixture's application, then the help topic, then
    // confirmation. The expect callback runs while Trasmis is open, and pressing its exit leaves
    // Invia hidden too.
    void inviaShowsTheApplicationAndOpensTrasmis()
    {
        BancoInvio banco;
        Invia finestra(banco.test.context());
        finestra.show();
        QCOMPARE(finestra.windowTitle(), u"Invio domanda"_s);
        QCOMPARE(control<QLabel>(&finestra, u"lblGrOpePres"_s)->text(), u"A"_s);
        QCOMPARE(control<QLabel>(&finestra, u"lblOpePres"_s)->text(), u"27"_s);
        QCOMPARE(control<QLabel>(&finestra, u"lblDenOpePres"_s)->text(), u"ENTE DI FORMAZIONE SANTA LUCÌA"_s);
        QCOMPARE(control<QLabel>(&finestra, u"lblProposta"_s)->text(), u"812"_s);
        QCOMPARE(control<QLabel>(&finestra, u"Label4"_s)->text(),
                 u"2.  Copia del file di trasmissione della domanda   (opzionale)"_s);
        press(&finestra, u"cmdAiuto"_s);
        QCOMPARE(banco.test.help.topics, QList<int>{9000});
        // Set inside the callback because the runner calls it while Trasmis is open; a check made
        // after the press would find the dialog already closed.
        bool trasmisAperta = false;
        banco.test.dialogRunner.expect(u"Trasmis"_s, [&](QDialog &trasmis) {
            trasmisAperta = trasmis.isVisible();
            QCOMPARE(control<QLabel>(&trasmis, u"lblProposta"_s)->text(), u"812"_s);
            press(&trasmis, u"cmdEsci"_s);
        });
        press(&finestra, u"cmdConf"_s);
        QVERIFY(trasmisAperta);
        // allRun proves the queued Trasmis callback actually ran instead of staying pending, so
        // the checks inside it were really made.
        QVERIFY(banco.test.dialogRunner.allRun());
        QVERIFY(!finestra.isVisible());
    }

    // Focus must land on cmdConf when the window opens, so Return confirms. The window is
    // activated and waited for first, because QApplication::focusWidget only reports focus inside
    // the active window.
    void enterAtTheOpeningOfInviaConfirms()
    {
        BancoInvio banco;
        Invia finestra(banco.test.context());
        finestra.show();
        QApplication::setActiveWindow(&finestra);
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
        QCOMPARE(QApplication::focusWidget(), control<QWidget>(&finestra, u"cmdConf"_s));
        banco.test.dialogRunner.expect(u"Trasmis"_s, [](QDialog &trasmis) { press(&trasmis, u"cmdEsci"_s); });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(banco.test.dialogRunner.allRun());
        QVERIFY(!finestra.isVisible());
    }

    void theButtonsFollowThePrintedFlag_data()
    {
        QTest::addColumn<bool>("stampata");
        QTest::addColumn<QString>("invio");
        QTest::addColumn<QString>("salva");
        QTest::addColumn<QString>("esci");

        // Unprinted row: the send and save buttons are disabled and show the pictures ending in D,
        // and the exit label offers to cancel the send.
        QTest::newRow("not printed") << false << u"imgSendD"_s << u"imgSalvaD"_s
                                     << u"Annulla Invio Proposta"_s;
        QTest::newRow("printed") << true << u"imgSend"_s << u"imgSalva"_s << u"Esci"_s;
    }

    void theButtonsFollowThePrintedFlag()
    {
        QFETCH(bool, stampata);
        QFETCH(QString, invio);
        QFETCH(QString, salva);
        QFETCH(QString, esci);

        BancoTrasmis banco;
        // Marks the application printed in the fixture before apri, so the window starts in the
        // printed state.
        if (stampata)
            banco.stampata();
        Trasmis &finestra = banco.apri();
        QCOMPARE(finestra.windowTitle(), u"Stampa Definitivo / Invio Domanda"_s);
        QCOMPARE(finestra.TrasDoma(), stampata);
        QCOMPARE(banco.pulsante(u"cmdSend"_s)->isEnabled(), stampata);
        QCOMPARE(banco.pulsante(u"cmdSalva"_s)->isEnabled(), stampata);
        QCOMPARE(banco.pulsante(u"cmdSend"_s)->shownPicture(), invio);
        QCOMPARE(banco.pulsante(u"cmdSalva"_s)->shownPicture(), salva);
        QCOMPARE(banco.pulsante(u"cmdStampa"_s)->shownPicture(), u"imgStampa"_s);
        QCOMPARE(banco.pulsante(u"cmdEsci"_s)->shownPicture(), u"imgExit"_s);
        QCOMPARE(banco.pulsante(u"cmdAiuto"_s)->shownPicture(), u"imgHelp"_s);
        QCOMPARE(banco.esci(), esci);
    }

    // A definitive print of an unprinted application. The dialog is given the definitive print
    // request with the executed flag still false. Afterwards the row and DomandaStampataCorrente
    // are marked, the send and save pictures switch to their enabled ones, and the exit label
    // reads Esci.
    void aFirstDefinitivePrintMarksTheApplication()
    {
        BancoTrasmis banco;
        banco.stampa(true);
        banco.apri();
        press(banco.finestra.get(), u"cmdStampa"_s);
        QCOMPARE(banco.richiestaVista, u"Stampa Definitivo"_s);
        QVERIFY(!banco.eseguitaVista);
        // In these tests flag()'s first element follows the definitive print and the second
        // follows the upload, as the expected pairs show.
        QCOMPARE(banco.flag(), std::make_pair(true, false));
        QVERIFY(banco.test.context().domanda().DomandaStampataCorrente);
        QCOMPARE(banco.pulsante(u"cmdSend"_s)->shownPicture(), u"imgSend"_s);
        QCOMPARE(banco.pulsante(u"cmdSalva"_s)->shownPicture(), u"imgSalva"_s);
        QCOMPARE(banco.esci(), u"Esci"_s);
    }

    // stampa(false) runs the dialog once without setting the executed flag, so nothing is marked
    // and the window keeps its unprinted buttons and label.
    void aCancelledPrintMarksNothing()
    {
        BancoTrasmis banco;
        banco.stampa(false);
        banco.apri();
        press(banco.finestra.get(), u"cmdStampa"_s);
        QCOMPARE(banco.stampe, 1);
        QCOMPARE(banco.flag(), std::make_pair(false, false));
        QVERIFY(!banco.test.context().domanda().DomandaStampataCorrente);
        QVERIFY(!banco.pulsante(u"cmdSend"_s)->isEnabled());
        QCOMPARE(banco.esci(), u"Annulla Invio Proposta"_s);
    }

    void aReprintWritesNothing()
    {
        BancoTrasmis banco;
        // Printed as far as the program knows; the row says otherwise, so a write would show.
        banco.test.context().domanda().DomandaStampataCorrente = true;
        banco.stampa(true);
        banco.apri();
        press(banco.finestra.get(), u"cmdStampa"_s);
        // eseguitaVista shows the dialog ran with the print already recorded as done, and the
        // unchanged (false, false) row shows the window wrote no mark.
        QVERIFY(banco.eseguitaVista);
        QCOMPARE(banco.flag(), std::make_pair(false, false));
        QVERIFY(!banco.pulsante(u"cmdSend"_s)->isEnabled());
    }

    void aRowDeletedDuringThePrintIsReportedAndNothingChanges()
    {
        BancoTrasmis banco;
        // Deletes the row from inside the print dialog, after the window has loaded it and before
        // the window writes the mark.
        banco.stampa(true, [&banco] { banco.db.execute(u"DELETE FROM Domande WHERE NumDoma = 812"_s); });
        banco.apri();
        // The error prompt is the code number, \r\n, then the standard description. Afterwards the
        // window stays open and unmarked instead of closing.
        banco.test.prompt.expect(u"Errore "_s + QString::number(ErrorCode::RowDeletedMeanwhile) + u"\r\n"_s +
                                 RoutineError::standardDescription(ErrorCode::RowDeletedMeanwhile));
        press(banco.finestra.get(), u"cmdStampa"_s);
        QCOMPARE(banco.test.prompt.shown().first().title, u"Errore"_s);
        QVERIFY(!banco.test.context().domanda().DomandaStampataCorrente);
        QVERIFY(!banco.pulsante(u"cmdSend"_s)->isEnabled());
        QCOMPARE(banco.esci(), u"Annulla Invio Proposta"_s);
        QVERIFY(banco.finestra->isVisible());
    }

    void theInternetSendAsksFirst_data()
    {
        QTest::addColumn<bool>("procedi");
        QTest::newRow("Cancel") << false;
        QTest::newRow("OK") << true;
    }

    // Both answers to the Internet prompt leave Trasmis open and send nothing to the server.
    // Cancel stops before frmInet, while OK opens frmInet and its exit is pressed at once.
    void theInternetSendAsksFirst()
    {
        QFETCH(bool, procedi);
        BancoTrasmis banco;
        banco.stampata();
        banco.apri();
        banco.test.prompt.expect(AttivazioneInternet, procedi ? Prompt::Answer::Ok : Prompt::Answer::Cancel);
        if (procedi)
            banco.test.dialogRunner.expect(u"frmInet"_s, [](QDialog &inet) { press(&inet, u"Cmd_Esci"_s); });
        press(banco.finestra.get(), u"cmdSend"_s);
        QCOMPARE(banco.test.prompt.shown().first().title, u"Trasmissione dati"_s);
        QCOMPARE(banco.test.prompt.shown().first().buttons, Prompt::Buttons::OkCancel);
        QVERIFY(banco.test.dialogRunner.allRun());
        QVERIFY(banco.finestra->isVisible());
        QVERIFY(banco.server.requests().isEmpty());
    }

    // A successful upload from frmInet sets both marks, yet Trasmis stays open with send and save
    // enabled and the Esci label unchanged.
    void anUploadFromTheSendWindowLeavesItAsItWas()
    {
        BancoTrasmis banco;
        banco.stampata();
        banco.apri();
        banco.test.prompt.expect(AttivazioneInternet);
        banco.test.prompt.expect(u"Trasmissione alla Regione completata con successo"_s);
        banco.test.dialogRunner.expect(u"frmInet"_s, [](QDialog &inet) { press(&inet, u"Cmd_Send"_s); });
        press(banco.finestra.get(), u"cmdSend"_s);
        QCOMPARE(banco.flag(), std::make_pair(true, true));
        QVERIFY(banco.finestra->isVisible());
        QVERIFY(banco.pulsante(u"cmdSend"_s)->isEnabled());
        QVERIFY(banco.pulsante(u"cmdSalva"_s)->isEnabled());
        QCOMPARE(banco.esci(), u"Esci"_s);
    }

    // Answering No to the version question skips the check, so no request reaches the server. The
    // file is written and copied byte for byte into Trasmissioni, and the line starting with #A#
    // carries the typed address. The row gains no sent mark from a save.
    void aSaveWithoutTheGateWritesAndCopiesTheFile()
    {
        BancoTrasmis banco;
        banco.stampata();
        banco.apri();
        banco.test.prompt.expect(DomandaVersione, Prompt::Answer::No);
        banco.email(u"luisa.bianchi@ente.it"_s);
        banco.test.prompt.expect(banco.copiaEffettuata());
        press(banco.finestra.get(), u"cmdSalva"_s);

        QVERIFY(banco.server.requests().isEmpty());
        QCOMPARE(banco.test.prompt.shown().last().title, u"Copia su floppy disk"_s);
        QVERIFY(banco.fileNellaCartella());
        QCOMPARE(banco.test.readFile(u"Trasmissioni/"_s + BancoTrasmissione::NomeFile),
                 banco.test.readFile(BancoTrasmissione::NomeFile));
        QVERIFY(banco.riga("#A#").contains("#luisa.bianchi@ente.it#"));
        QCOMPARE(banco.flag(), std::make_pair(true, false));
        QVERIFY(banco.pulsante(u"cmdSalva"_s)->isEnabled());
        QVERIFY(banco.finestra->isVisible());
    }

    // The existing copy is longer than the new file, so any bytes left over from a partial
    // overwrite would make the final comparison fail. Answering Yes costs exactly one version
    // request.
    void aSaveAfterThePassingGateReplacesAnOlderCopy()
    {
        BancoTrasmis banco;
        banco.stampata();
        QVERIFY(QDir(banco.test.folder()).mkdir(u"Trasmissioni"_s));
        banco.test.writeFile(u"Trasmissioni/"_s + BancoTrasmissione::NomeFile,
                             "copia più vecchia e più lunga\r\n");
        banco.apri();
        banco.test.prompt.expect(DomandaVersione, Prompt::Answer::Yes);
        banco.test.prompt.expect(Abilitata);
        banco.email(u"mario.rossi@ente.it"_s);
        banco.test.prompt.expect(banco.copiaEffettuata());
        press(banco.finestra.get(), u"cmdSalva"_s);
        QCOMPARE(banco.richieste(BancoInvio::PercorsoVersione).size(), 1);
        QCOMPARE(banco.test.readFile(u"Trasmissioni/"_s + BancoTrasmissione::NomeFile),
                 banco.test.readFile(BancoTrasmissione::NomeFile));
    }

    void aFailingGate_data()
    {
        QTest::addColumn<bool>("continua");
        QTest::newRow("Yes: the copy is made") << true;
        QTest::newRow("No: the save ends") << false;
    }

    // The reply set through versione() makes the check fail. Its message is shown, followed by the
    // not-enabled question as the third prompt, with a critical icon and Yes/No buttons. Yes goes
    // on to the address and the copy. No ends the save with neither the file nor the copy left
    // behind.
    void aFailingGate()
    {
        QFETCH(bool, continua);
        BancoTrasmis banco;
        banco.stampata();
        banco.versione("1.0.0#1.0.0#A#Servizio sospeso#");
        banco.apri();
        banco.test.prompt.expect(DomandaVersione, Prompt::Answer::Yes);
        banco.test.prompt.expect(u"Servizio sospeso"_s);
        banco.test.prompt.expect(NonAbilitata, continua ? Prompt::Answer::Yes : Prompt::Answer::No);
        if (continua) {
            banco.email(u"mario.rossi@ente.it"_s);
            banco.test.prompt.expect(banco.copiaEffettuata());
        }
        press(banco.finestra.get(), u"cmdSalva"_s);
        QCOMPARE(banco.test.prompt.shown().at(2).icon, Prompt::Icon::Critical);
        QCOMPARE(banco.test.prompt.shown().at(2).buttons, Prompt::Buttons::YesNo);
        QCOMPARE(banco.fileNellaCartella(), continua);
        QCOMPARE(QFile::exists(banco.copia()), continua);
        QVERIFY(banco.test.dialogRunner.allRun());
    }

    // After the three prompts of a failing gate, focus has to be back on cmdSalva. The window is
    // made active first because focus is only tracked inside the active window.
    void theSaveButtonHasItsFocusBackAfterAFailingGate()
    {
        BancoTrasmis banco;
        banco.stampata();
        banco.versione("1.0.0#1.0.0#A#Servizio sospeso#");
        banco.apri();
        QApplication::setActiveWindow(banco.finestra.get());
        banco.test.prompt.expect(DomandaVersione, Prompt::Answer::Yes);
        banco.test.prompt.expect(u"Servizio sospeso"_s);
        banco.test.prompt.expect(NonAbilitata, Prompt::Answer::No);
        ImageButton *salva = banco.pulsante(u"cmdSalva"_s);
        salva->setFocus();

        QTest::keyClick(salva, Qt::Key_Return);

        QCOMPARE(banco.test.prompt.shown().size(), 3);
        QCOMPARE(banco.finestra->focusWidget(), salva);
    }

    // Cancelling the address prompt stops before anything is written, so neither the transmission
    // file nor the Trasmissioni folder exists afterwards.
    void aCancelledAddressWritesNothing()
    {
        BancoTrasmis banco;
        banco.stampata();
        banco.apri();
        banco.test.prompt.expect(DomandaVersione, Prompt::Answer::No);
        banco.email(QString());
        banco.test.prompt.expect(u"E' necessario specificare un indirizzo di posta\r\nelettronica per poter "
                                 u"procedere al salvataggio dei dati."_s);
        press(banco.finestra.get(), u"cmdSalva"_s);
        QCOMPARE(banco.test.prompt.shown().last().title, u"Salvataggio dati"_s);
        QVERIFY(banco.fileTrasmissione().isEmpty());
        QVERIFY(!QDir(banco.test.path(u"Trasmissioni"_s)).exists());
    }

    // Two ways the copy cannot be written. In one, a plain file stands where the Trasmissioni
    // folder should be. In the other, mkpath makes a folder at the copy's own path. Both end in a
    // PathFileAccessError prompt, and the window closes rejected.
    void aCopyThatCannotBeMadeClosesTheWindow_data()
    {
        QTest::addColumn<QString>("ostacolo");
        QTest::addColumn<QString>("descrizione");
        QTest::newRow("a file where the folder should be")
            << u"file al posto della cartella"_s
            << RoutineError::standardDescription(ErrorCode::PathFileAccessError);
        QTest::newRow("a folder under the copy's name")
            << u"cartella al posto della copia"_s << u"Impossibile scrivere il file %1: è una cartella"_s;
    }
    void aCopyThatCannotBeMadeClosesTheWindow()
    {
        QFETCH(QString, ostacolo);
        QFETCH(QString, descrizione);
        BancoTrasmis banco;
        banco.stampata();
        const QString copia = u"Trasmissioni/"_s + BancoTrasmissione::NomeFile;
        if (ostacolo == u"file al posto della cartella")
            banco.test.writeFile(u"Trasmissioni"_s, "non una cartella");
        else
            QVERIFY(QDir(banco.test.folder()).mkpath(copia));
        banco.apri();
        banco.test.prompt.expect(DomandaVersione, Prompt::Answer::No);
        banco.email(u"mario.rossi@ente.it"_s);
        // descrizione.arg puts the copy's full path into the second row's %1, since that message
        // names the path that could not be written.
        banco.test.prompt.expect(u"Errore "_s + QString::number(ErrorCode::PathFileAccessError) + u"\r\n"_s +
                                 descrizione.arg(banco.test.path(copia)));
        press(banco.finestra.get(), u"cmdSalva"_s);
        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.test.prompt.shown().last().title, u"Errore"_s);
        QVERIFY(!banco.finestra->isVisible());
        QCOMPARE(banco.finestra->result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestTrasmis)
#include "tst_Trasmis.moc"
