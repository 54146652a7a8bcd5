/*
 * Exercises frmInet, the window that uploads the transmission file and runs the VORDAN registry
 * export, against a fake server, an optional local proxy and scripted prompts. BancoInet builds
 * the window either with a given export function or with EsportazioneFinta's closure, which
 * inspects the window mid-run, reports progress and returns a chosen result. Tests check the
 * upload body and headers, the marks read through flag(), the stored E-Mail setting, the file left
 * in the folder, and whether the window closes. Server routes, replies and expected prompts are
 * all set up before the button press that uses them.
 */
#include "FakeCourseRegistry.h"
#include "TinyProxy.h"
#include "core/net/HttpTransfer.h"
#include "core/services/RoutineError.h"
#include "core/state/HelpTopics.h"
#include "tests/transmission/ui/BancoInvio.h"
#include "transmission/ControlloVersione.h"
#include "transmission/EsportazioneZeltoVordan.h"
#include "transmission/SoapClient.h"
#include "transmission/ui/frmInet.h"

#include <QProgressBar>
#include <QTest>

using namespace kx;

namespace {

// Expected prompt texts, compared character for character with what the window shows.
const QString Riuscita = u"Trasmissione alla Regione completata con successo"_s;
const QString RiuscitaVordan = u"Trasmissione al sistema VORDAN completata con successo"_s;
const QString SuggerimentoProxy =
    u"E' probabile che la connessione ad internet avvenga tramite un server proxy. In questo caso occorre "
    u"indicare l'indirizzo del server proxy e la porta di connessione.\r\nUtilizzare il tasto 'Imposta "
    u"Proxy' in "
    u"basso a destra. Una volta effettuata l'impostazione, ritentare l'operazione di invio con il tasto "
    u"'Trsmissione VORDAN'."_s;
const QString VordanFallita =
    u"La trasmissione al sistema VORDAN non è stata completata. Verificare l'errore e riprovare con il tasto "
    u"apposito (Trasmissione VORDAN).\r\nSe l'errore non viene risolto, contattare il servizio di assistenza "
    u"T.U.Z. riportando il messaggio che compare a video."_s;

/** The export's stand-in: records the proxy and the window's state, reports progress, gives a result. */
struct EsportazioneFinta
{
    // Value the closure returns. Zero is the success row in theRegistryExportReportsItsOutcome,
    // and the other values select the failure boxes.
    qint32 esito = 0;
    // Progress values passed in order to the callback. Together with the bar's value before the
    // first step they give the {0, 50, 100} that the outcome test expects.
    QList<int> passi{50, 100};
    // Counts calls, so a refusing gate can be shown to stop the export before it ever runs.
    int chiamate = 0;
    QString proxy;
    QString porta;
    // Captured inside the call while the export runs; read after the press to check that the
    // window locked itself during the export.
    bool pulsantiDisabilitati = false;
    bool barraVisibile = false;
    bool restaAperta = false;
    // The bar's value before any progress, then its value after each step.
    QList<int> valoriBarra;
    // Set by BancoInet::apri right after construction, and the closure dereferences it on its
    // first call, so it must not still be null by then.
    QWidget *finestra = nullptr;

    EsportazioneVordan funzione()
    {
        // Captures this, so the returned function is only valid while this object lives. In
        // BancoInet, esportazione is declared before finestra and is therefore destroyed after the
        // window.
        return [this](Context &, const QString &p, const QString &q,
                      const std::function<void(int)> &avanzamento) {
            ++chiamate;
            proxy = p;
            porta = q;
            auto *barra = control<QProgressBar>(finestra, u"lblPercent"_s);
            barraVisibile = barra->isVisible();
            // All three buttons must be off at the same moment; a single enabled one makes the
            // flag false.
            pulsantiDisabilitati = !control<QAbstractButton>(finestra, u"Cmd_Send"_s)->isEnabled() &&
                                   !control<QAbstractButton>(finestra, u"CmdVORDAN"_s)->isEnabled() &&
                                   !control<QAbstractButton>(finestra, u"Cmd_Esci"_s)->isEnabled();
            valoriBarra.append(barra->value());
            // The close box while the export runs: the window stays.
            finestra->close();
            // Read straight after close() to show the window refused to close while the export was
            // running.
            restaAperta = finestra->isVisible();
            for (const int passo : passi) {
                avanzamento(passo);
                valoriBarra.append(barra->value());
            }
            return esito;
        };
    }
};

struct BancoInet : BancoInvio
{
    using BancoInvio::BancoInvio;
    EsportazioneFinta esportazione;
    std::unique_ptr<frmInet> finestra;

    // An empty funzione selects the recording closure. Passing a function, such as
    // InviaPercorsiVordan or a wrapper around it, runs that function instead. The finestra pointer
    // is set either way.
    frmInet &apri(EsportazioneVordan funzione = {})
    {
        // The window is stored before esportazione.finestra is set, so the pointer refers to this
        // window and not to one opened earlier.
        finestra = std::make_unique<frmInet>(test.context(), funzione ? funzione : esportazione.funzione());
        esportazione.finestra = finestra.get();
        finestra->show();
        return *finestra;
    }
    QLineEdit *mittente() { return control<QLineEdit>(finestra.get(), u"txFrom"_s); }
    void invia() { press(finestra.get(), u"Cmd_Send"_s); }
    bool aperta() { return finestra->isVisible(); }
};

} // namespace

class TestFrmInet : public QObject
{
    Q_OBJECT

private slots:
    // The address field starts from the stored E-Mail setting. Help asks for its own topic, and
    // exit closes the window without contacting the server.
    void theWindowShowsTheStoredAddressAndItsPictures()
    {
        BancoInet banco;
        frmInet &finestra = banco.apri();
        QCOMPARE(finestra.windowTitle(), u"Invio delle domande"_s);
        QCOMPARE(banco.mittente()->text(), u"mario.rossi@ente.it"_s);
        QCOMPARE(control<ImageButton>(&finestra, u"CmdVORDAN"_s)->shownPicture(), u"ImgVORDAN"_s);
        QCOMPARE(control<ImageButton>(&finestra, u"cmdAiuto"_s)->shownPicture(), u"imgHelp"_s);
        QCOMPARE(control<ImageButton>(&finestra, u"Cmd_Esci"_s)->shownPicture(), u"imgExit"_s);
        QVERIFY(!control<QProgressBar>(&finestra, u"lblPercent"_s)->isVisible());
        press(&finestra, u"cmdAiuto"_s);
        QCOMPARE(banco.test.help.topics, QList<int>{9100});
        press(&finestra, u"Cmd_Esci"_s);
        QVERIFY(!banco.aperta());
        QVERIFY(banco.server.requests().isEmpty());
    }

    // An older copy is placed in Trasmissioni first, so the test can show that an upload leaves it
    // untouched.
    void anUploadSendsTheFileAndMarksTheApplicationSent()
    {
        BancoInet banco;
        banco.apri();
        banco.mittente()->setText(u"luisa.bianchi@ente.it"_s);
        QVERIFY(QDir(banco.test.folder()).mkdir(u"Trasmissioni"_s));
        banco.test.writeFile(u"Trasmissioni/"_s + BancoTrasmissione::NomeFile, "copia di prima\r\n");
        banco.test.prompt.expect(Riuscita);
        banco.invia();

        QCOMPARE(banco.test.prompt.shown().first().title, u"TRASMISSIONE TERMINATA"_s);
        // The body is the file name and a LF, then the file from its #Z# line to the closing
        // #Z#,#EOF# line with no CR anywhere. It has no Content-Type or Expect header, and the
        // credentials travel only in the Basic Authorization header, never in the request line.
        const QList<RecordedRequest> upload = banco.richieste(QString::fromLatin1(UploadPath));
        QCOMPARE(upload.size(), 1);
        QVERIFY(upload.first().body.startsWith(QByteArray(BancoTrasmissione::NomeFile.toLatin1() + "\n#Z#")));
        QVERIFY(upload.first().body.endsWith("\n#Z#,#EOF#\n"));
        QVERIFY(!upload.first().body.contains('\r'));
        QVERIFY(upload.first().body.contains("luisa.bianchi@ente.it"));
        QVERIFY(!upload.first().hasHeader("Content-Type"));
        QVERIFY(!upload.first().hasHeader("Expect"));
        QCOMPARE(upload.first().header("Authorization"),
                 "Basic " + QByteArray("robot:%tulip%42&").toBase64());
        QVERIFY(!upload.first().requestLine.contains("robot"));

        // After a successful upload the written file is gone, the sent mark is set, the typed
        // address becomes the stored E-Mail setting, and the window closes.
        QVERIFY(!banco.fileNellaCartella());
        QCOMPARE(banco.test.readFile(u"Trasmissioni/"_s + BancoTrasmissione::NomeFile), "copia di prima\r\n");
        QCOMPARE(banco.flag(), std::make_pair(false, true));
        QCOMPARE(banco.test.context().userSettings().value(u"E-Mail"_s, QString()),
                 u"luisa.bianchi@ente.it"_s);
        QVERIFY(!banco.aperta());
    }

    // Uses TLS from a server the program trusts. CA_ROOT.DER is copied into the test folder and
    // the upload address pointed at the TLS server before the window opens. A single request
    // arriving there shows the upload went through.
    void theDemoUploadGoesOverHttpsToTheServerTheProgramTrusts()
    {
        BancoInet banco;
        FakeServer sicuro(FakeServer::Tls::Trusted);
        installRegionalServices(sicuro);
        QVERIFY(
            QFile::copy(QStringLiteral(KX_TEST_DATA "/net/CA_ROOT.DER"), banco.test.path(u"CA_ROOT.DER"_s)));
        banco.test.context().trasmissione().IndirizzoUpload = sicuro.url(QString::fromLatin1(UploadPath));
        banco.apri();
        banco.test.prompt.expect(Riuscita);
        banco.invia();
        QCOMPARE(sicuro.requests().size(), 1);
        QCOMPARE(banco.flag(), std::make_pair(false, true));
    }

    // A row already marked sent is still uploaded and marked again, with exactly one upload
    // request.
    void aSecondUploadMarksAgain()
    {
        BancoInet banco;
        banco.db.execute(u"UPDATE Domande SET DomandaTrasmessa = 1 WHERE NumDoma = 812"_s);
        banco.apri();
        banco.test.prompt.expect(Riuscita);
        banco.invia();
        QCOMPARE(banco.flag(), std::make_pair(false, true));
        QCOMPARE(banco.richieste(QString::fromLatin1(UploadPath)).size(), 1);
        QVERIFY(!banco.aperta());
    }

    // A reply whose text lacks the success phrase counts as a failure. The prompt quotes the reply
    // between blank lines, the file stays, nothing is marked, and Send is enabled again for a
    // retry.
    void aReplyWithoutTheSuccessTextKeepsFileAndFlag()
    {
        BancoInet banco;
        banco.server.reply(UploadPath, ScriptedReply::text("Spazio su disco esaurito"));
        banco.apri();
        banco.test.prompt.expect(u"Operazione non riuscita (servizio: "_s +
                                 percorsoServizio(banco.server.url(QString::fromLatin1(UploadPath))) +
                                 u"). Il server ha restituito il seguente messaggio di errore: "
                                 u"\r\n\r\nSpazio su disco esaurito\r\n\r\n"
                                 u"Controllare i dati immessi e ritentare l'operazione, oppure contattare il "
                                 u"servizio di assistenza "
                                 u"TUZ riportando questo messaggio."_s);
        banco.invia();
        QCOMPARE(banco.test.prompt.shown().first().title, u"Errore restituito dal Server"_s);
        QVERIFY(banco.fileNellaCartella());
        // The body, byte for byte: the name, LF, every line of the file just written with LF alone.
        QByteArray file = banco.test.readFile(BancoTrasmissione::NomeFile);
        // The file holds a non-ASCII byte, so the comparison below also shows the body carries the
        // file's own bytes with no re-encoding.
        QVERIFY(file.contains("SANTA LUC\xcc"
                              "A"));
        // QByteArray::replace changes file in place, which is harmless here because file is not
        // read again.
        const QByteArray corpo = BancoTrasmissione::NomeFile.toLatin1() + '\n' + file.replace("\r\n", "\n");
        QCOMPARE(banco.richieste(QString::fromLatin1(UploadPath)).first().body, corpo);
        QCOMPARE(banco.flag(), std::make_pair(false, false));
        QVERIFY(banco.aperta());
        QVERIFY(control<QAbstractButton>(banco.finestra.get(), u"Cmd_Send"_s)->isEnabled());
    }

    // An unreachable address gives two prompts: first the transfer error with its code and
    // description, then the connection message. The file stays for a retry and the window remains
    // open.
    void aTransferErrorKeepsFileAndWindow()
    {
        BancoInet banco;
        banco.test.context().trasmissione().IndirizzoUpload = unreachableUrl(QString::fromLatin1(UploadPath));
        banco.apri();
        banco.test.prompt.expect(u"Si è verificato un errore in trasmissione, "_s +
                                 QString::number(TransferError::CannotConnect) + u" : "_s +
                                 transferErrorDescription(TransferError::CannotConnect));
        banco.test.prompt.expect(ErroreConnessioneServer);
        banco.invia();
        QVERIFY(banco.fileNellaCartella());
        QCOMPARE(banco.flag(), std::make_pair(false, false));
        QVERIFY(banco.aperta());
    }

    // Two failures through a proxy taken from the environment. In one, the proxy refuses every
    // request, so the version check fails first with ProxyFailed. In the other, the proxy passes
    // the upload to a server that closes without answering.
    void aRequestThatFailsThroughTheProxyNamesItInBothBoxes_data()
    {
        QTest::addColumn<TinyProxy::Rule>("regola");
        QTest::addColumn<int>("codice");
        QTest::addColumn<QString>("servizio");
        QTest::newRow("its filter refuses the version check (403)")
            << TinyProxy::Rule::RefuseAll << TransferError::ProxyFailed << BancoInvio::PercorsoVersione;
        QTest::newRow("it closes without a reply to the upload")
            << TinyProxy::Rule::Open << TransferError::ClosedWithoutReply << QString::fromLatin1(UploadPath);
    }

    void aRequestThatFailsThroughTheProxyNamesItInBothBoxes()
    {
        QFETCH(TinyProxy::Rule, regola);
        QFETCH(int, codice);
        QFETCH(QString, servizio);
        TinyProxy proxy(regola);
        REQUIRE_TINYPROXY(proxy);
        BancoInet banco;
        // The upload server closes without a word, and so does the proxy that passed the request on.
        const ScriptedReply chiusa = ScriptedReply::closedWithoutReply();
        banco.server.reply(UploadPath, chiusa);
        const EnvironmentProxy ambiente(proxy.address());
        banco.apri();
        // Appended to the transfer error only when its description does not already name the
        // proxy, and always to the connection message.
        const QString tramite = u", tramite il server proxy "_s + proxy.address();
        // The description of a failing proxy names it already.
        banco.test.prompt.expect(u"Si è verificato un errore in trasmissione, "_s + QString::number(codice) +
                                 u" : "_s + transferErrorDescription(codice, proxy.address(), 403) +
                                 (codice == TransferError::ProxyFailed ? QString() : tramite));
        // The connection message names the service that failed: the version path for the refusing
        // proxy, and the upload path for the silent server.
        banco.test.prompt.expect(
            u"Errore di connessione al server (server: http://regione.example, servizio: "_s + servizio +
            tramite + u"). Si consiglia di riprovare in un secondo momento."_s);
        banco.invia();
        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.test.prompt.shown().last().title, u"Errore di connessione"_s);
        QCOMPARE(banco.flag(), std::make_pair(false, false));
        QVERIFY(banco.aperta());
    }

    // An untrusted certificate deletes the written file and closes the window after a single
    // prompt. That prompt ends with instructions to install CA_ROOT.DER.
    void anUntrustedUploadServerDeletesTheFileAndCloses()
    {
        BancoInet banco;
        FakeServer sicuro(FakeServer::Tls::Untrusted);
        installRegionalServices(sicuro);
        banco.test.context().trasmissione().IndirizzoUpload = sicuro.url(QString::fromLatin1(UploadPath));
        banco.apri();
        banco.test.prompt.expect(
            u"Si è verificato un errore in trasmissione, 12045 : "_s +
            transferErrorDescription(TransferError::CertificateNotVerified) +
            u"\r\n\r\nE' necessario installare il certificato di autorizzazione per l'accesso al "
            u"server sicuro 127.0.0.1.\r\nPer procedere alla reinstallazione, cercare nel "
            u"sistema il file CA_ROOT.DER ed eseguire un doppio click su di esso.\r\nSe il file "
            u"è assente dal sistema, contattare il servizio assistenza"_s);
        banco.invia();
        QCOMPARE(banco.test.prompt.shown().size(), 1);
        QVERIFY(!banco.fileNellaCartella());
        QCOMPARE(banco.flag(), std::make_pair(false, false));
        QVERIFY(!banco.aperta());
    }

    void aRowDeletedBeforeTheMarkIsReportedAndNothingMarked()
    {
        BancoInet banco;
        // A second installation deletes the application while the file travels.
        FixtureDatabase *db = &banco.db;
        // The route deletes the row while handling the upload and still answers with a success
        // text. The window therefore reports success first and fails only when writing the mark,
        // showing a warning error; no row ends up marked sent and Send is enabled again.
        banco.server.route(UploadPath, [db](const RecordedRequest &) {
            db->execute(u"DELETE FROM Domande WHERE NumDoma = 812"_s);
            return ScriptedReply::text("Trasmissione completata con successo");
        });
        banco.apri();
        banco.test.prompt.expect(Riuscita);
        banco.test.prompt.expect(u"Errore "_s + QString::number(ErrorCode::RowDeletedMeanwhile) + u"\r\n"_s +
                                 RoutineError::standardDescription(ErrorCode::RowDeletedMeanwhile));
        banco.invia();
        QCOMPARE(banco.test.prompt.shown().last().title, u"Errore"_s);
        QCOMPARE(banco.test.prompt.shown().last().icon, Prompt::Icon::Warning);
        QCOMPARE(banco.db.scalar(u"SELECT COUNT(*) FROM Domande WHERE DomandaTrasmessa = 1"_s).toInt(), 0);
        QVERIFY(banco.aperta());
        QVERIFY(control<QAbstractButton>(banco.finestra.get(), u"Cmd_Send"_s)->isEnabled());
    }

    // An address containing a space is refused before any request is made. The field keeps what
    // was typed, the stored setting keeps the old address, and no file is written.
    void aRefusedAddressKeepsWhatWasTypedAndSendsNothing()
    {
        BancoInet banco;
        banco.apri();
        banco.mittente()->setText(u"mario rossi@ente.it"_s);
        banco.test.prompt.expect(
            u"L'indirizzo e-mail non può contenere spazi all'inizio, alla fine o internamente."_s);
        banco.invia();
        QCOMPARE(banco.mittente()->text(), u"mario rossi@ente.it"_s);
        QCOMPARE(banco.test.context().userSettings().value(u"E-Mail"_s, QString()), u"mario.rossi@ente.it"_s);
        QVERIFY(banco.server.requests().isEmpty());
        QVERIFY(!banco.fileNellaCartella());
    }

    // The version reply refuses the running version set by impostaVersione, which the prompt
    // quotes. The upload never starts, yet the typed address has already been saved by that point.
    void aRefusingGateStopsTheUploadButKeepsTheAddress()
    {
        BancoInet banco;
        banco.versione("1.0.0#1.0.0#S#");
        banco.test.context().impostaVersione(u"1.0.0"_s);
        banco.apri();
        banco.mittente()->setText(u"luisa.bianchi@ente.it"_s);
        banco.test.prompt.expect(
            u"La presente versione dell'applicativo ( 1.0.0 ) non è più gestita dalla "
            u"Provincia.\r\nImpossibile effettuare la trasmissione, per ulteriori informazioni "
            u"contattare il servizio di assistenza TUZ."_s);
        banco.invia();
        QCOMPARE(banco.test.context().userSettings().value(u"E-Mail"_s, QString()),
                 u"luisa.bianchi@ente.it"_s);
        QVERIFY(banco.richieste(QString::fromLatin1(UploadPath)).isEmpty());
        QVERIFY(!banco.fileNellaCartella());
        QVERIFY(banco.aperta());
    }

    void theRegistryExportReportsItsOutcome_data()
    {
        QTest::addColumn<int>("esito");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<int>("icona");

        // Each result picks a text, title and icon: 0 gives success, ErroreConnessioneServizio
        // gives the proxy hint with the information icon, and Unspecified gives the failure box
        // with the critical icon.
        QTest::newRow("success") << 0 << RiuscitaVordan << u"TRASMISSIONE TERMINATA"_s
                                 << int(Prompt::Icon::Information);
        QTest::newRow("5406, the proxy hint")
            << ErroreConnessioneServizio << SuggerimentoProxy << u"TRASMISSIONE VORDAN FALLITA"_s
            << int(Prompt::Icon::Information);
        QTest::newRow("another failure") << int(ErrorCode::Unspecified) << VordanFallita
                                         << u"TRASMISSIONE VORDAN FALLITA"_s << int(Prompt::Icon::Critical);
    }

    // The Proxy and Porta settings reach the export unchanged. While it runs the bar shows, the
    // buttons are off and closing is refused. Afterwards the bar is hidden, CmdVORDAN is enabled
    // again, the window stays open and neither mark changes.
    void theRegistryExportReportsItsOutcome()
    {
        QFETCH(int, esito);
        QFETCH(QString, testo);
        QFETCH(QString, titolo);
        QFETCH(int, icona);

        BancoInet banco;
        banco.test.context().userSettings().setValue(u"Proxy"_s, u"proxy.ente.it"_s);
        banco.test.context().userSettings().setValue(u"Porta"_s, u"3128"_s);
        banco.esportazione.esito = esito;
        frmInet &finestra = banco.apri();
        banco.test.prompt.expect(testo);
        press(&finestra, u"CmdVORDAN"_s);

        QCOMPARE(banco.esportazione.chiamate, 1);
        QCOMPARE(banco.esportazione.proxy, u"proxy.ente.it"_s);
        QCOMPARE(banco.esportazione.porta, u"3128"_s);
        QVERIFY(banco.esportazione.barraVisibile);
        QVERIFY(banco.esportazione.pulsantiDisabilitati);
        QVERIFY(banco.esportazione.restaAperta);
        QCOMPARE(banco.esportazione.valoriBarra, (QList<int>{0, 50, 100}));
        QCOMPARE(banco.test.prompt.shown().first().title, titolo);
        QCOMPARE(int(banco.test.prompt.shown().first().icon), icona);
        QVERIFY(!control<QProgressBar>(&finestra, u"lblPercent"_s)->isVisible());
        QVERIFY(control<QAbstractButton>(&finestra, u"CmdVORDAN"_s)->isEnabled());
        QVERIFY(banco.aperta());
        QCOMPARE(banco.flag(), std::make_pair(false, false));
    }

    // Runs the real InviaPercorsiVordan against the fake course registry. Posted layout requests
    // are flushed before and after, so the two sizes compared are settled ones, and the size must
    // not change across the export's two prompts.
    void theWindowKeepsItsSizeThroughTheRegistryExport()
    {
        BancoInet banco;
        installCourseRegistry(banco.server);
        banco.test.context().trasmissione().ServizioVordan =
            banco.server.url(QString::fromLatin1(CourseRegistryPath));
        frmInet &finestra = banco.apri(InviaPercorsiVordan);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QSize prima = finestra.size();
        banco.test.prompt.expect(u"Operazione eseguita correttamente."_s);
        banco.test.prompt.expect(RiuscitaVordan);
        press(&finestra, u"CmdVORDAN"_s);
        QVERIFY(banco.test.prompt.allShown());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(finestra.size(), prima);
    }

    // With the version reply set through versione(), its message is shown and the export function
    // is never called.
    void aRefusingGateStopsTheRegistryExport()
    {
        BancoInet banco;
        banco.versione("1.0.0#1.0.0#A#Servizio sospeso#");
        frmInet &finestra = banco.apri();
        banco.test.prompt.expect(u"Servizio sospeso"_s);
        press(&finestra, u"CmdVORDAN"_s);
        QCOMPARE(banco.esportazione.chiamate, 0);
    }

    // The registry fails at its second call. The wrapper records each progress value before
    // forwarding it, so exactly one step, 33, was reported before the fault. The fault text comes
    // first in a box with an empty title, followed by the VORDAN failure box.
    void aFaultOfTheRegistryShowsItsTextThenTheFailureBox()
    {
        BancoInet banco;
        std::shared_ptr<FakeCourseRegistry> registro = installCourseRegistry(banco.server);
        banco.test.context().trasmissione().ServizioVordan =
            banco.server.url(QString::fromLatin1(CourseRegistryPath));
        registro->failAtCall(2, u"Percorso non valido"_s);
        QList<int> avanzamento;
        frmInet &finestra =
            banco.apri([&avanzamento](Context &context, const QString &proxy, const QString &porta,
                                      const std::function<void(int)> &avanza) {
                return InviaPercorsiVordan(context, proxy, porta, [&](int p) {
                    avanzamento.append(p);
                    avanza(p);
                });
            });
        banco.test.prompt.expect(u"Percorso non valido"_s);
        banco.test.prompt.expect(VordanFallita);
        press(&finestra, u"CmdVORDAN"_s);
        QCOMPARE(registro->calls(), 2);
        QCOMPARE(avanzamento, QList<int>{33});
        QCOMPARE(banco.test.prompt.shown().first().title, QString());
    }

    // An unreachable registry gives the connection text followed by the proxy hint.
    void anUnreachableRegistryGivesTheProxyHint()
    {
        BancoInet banco;
        banco.test.context().trasmissione().ServizioVordan =
            unreachableUrl(QString::fromLatin1(CourseRegistryPath));
        frmInet &finestra = banco.apri(InviaPercorsiVordan);
        banco.test.prompt.expect(u"Impossibile connettersi al servizio: "
                                 u"Impossibile stabilire la connessione con il server"_s);
        banco.test.prompt.expect(SuggerimentoProxy);
        press(&finestra, u"CmdVORDAN"_s);
        QVERIFY(banco.test.prompt.allShown());
    }

    // Here the proxy comes from the user's Proxy and Porta settings rather than the environment.
    // Because it refuses everything, the registry path is never requested, and the hint follows
    // the ProxyFailed description.
    void aProxySetByTheUserThatRefusesGivesTheProxyHint()
    {
        TinyProxy proxy(TinyProxy::Rule::RefuseAll);
        REQUIRE_TINYPROXY(proxy);
        BancoInet banco;
        installCourseRegistry(banco.server);
        banco.test.context().trasmissione().ServizioVordan =
            banco.server.url(QString::fromLatin1(CourseRegistryPath));
        banco.test.context().userSettings().setValue(u"Proxy"_s, u"127.0.0.1"_s);
        banco.test.context().userSettings().setValue(u"Porta"_s, QString::number(proxy.port()));
        frmInet &finestra = banco.apri(InviaPercorsiVordan);
        banco.test.prompt.expect(u"Impossibile connettersi al servizio: "_s +
                                 transferErrorDescription(TransferError::ProxyFailed, proxy.address(), 403));
        banco.test.prompt.expect(SuggerimentoProxy);
        press(&finestra, u"CmdVORDAN"_s);
        QVERIFY(banco.test.prompt.allShown());
        QVERIFY(banco.richieste(QString::fromLatin1(CourseRegistryPath)).isEmpty());
    }
};

QTEST_MAIN(TestFrmInet)
#include "tst_frmInet.moc"
