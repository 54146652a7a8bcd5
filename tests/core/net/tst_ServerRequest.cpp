/*
 * Drives ServerRequest against local fake servers and proxies, and checks what it sends, what it
 * keeps from the reply and which message boxes it shows. Each case builds a Banco, which writes an
 * INI file pointing one service key at the server, sets the installation's credential and server
 * address, and creates the request with a callback that records the wait indicator. A case
 * registers the boxes it expects on the test prompt and calls send. It usually then calls evaluate
 * with a content check, and finally compares the prompt, the opened URLs and the files in the
 * program folder.
 */
#include "FakeServer.h"
#include "TestContext.h"
#include "TinyProxy.h"
#include "core/config/IniFile.h"
#include "core/net/ServerRequest.h"
#include "core/state/InstallationState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

// User and password in the form stored in the installation, ending with @; requests must carry
// them only as a Basic Authorization header.
const QString credenziale = u"utente:segreta@"_s;

// Tail of the message shown for an HTML error page; it starts with ) because the expected text
// before it ends inside (servizio: followed by the service name.
const QString paginaErrore =
    u"), cliccando su OK il sistema cercherà di visualizzare ulteriori informazioni sull'errore. Contattare "
    u"il "
    u"servizio assistenza TUZ riportando questo messaggio e le informazioni visualizzate"_s;

// Expected text of the box for an error returned by the server: the service path in parentheses,
// then the reply quoted between blank CRLF lines.
QString erroreServer(const QString &percorso, const QString &risposta)
{
    return u"Operazione non riuscita (servizio: "_s + percorso +
           u"). Il server ha restituito il seguente messaggio di errore: \r\n\r\n" + risposta +
           u"\r\n\r\nControllare i dati immessi e ritentare l'operazione, oppure contattare il servizio di "
           u"assistenza TUZ riportando questo messaggio.";
}

/** A program folder whose INI file points the services at a fake server, and a request on it. */
struct Banco
{
    // Declared before transfer so that it is already built when the initializer list passes it to
    // impostazioni.
    TestContext test;
    HttpTransfer transfer;
    // One entry per call of the wait callback given to the request, true when the wait indicator
    // is turned on.
    QList<bool> attese;
    // At each state change of the transfer, the last value of attese; value returns false while
    // attese is still empty, so a false here means the wait was off or not yet set during the
    // transfer.
    QList<bool> attesaDuranteIlTrasferimento;

    /** The program's limits; a case that waits for the silence limit gives a short one. */
    explicit Banco(const QString &indirizzo,
                   const ServerRequestVariant &variante = Richieste::scaricoOperatori(),
                   const QString &chiave = u"AGGIORNADB"_s, const QString &proxy = {},
                   int limiteSilenzioMs = TransferSettings().stallTimeoutMs)
        : transfer(impostazioni(test, proxy, limiteSilenzioMs))
    {
        // The INI holds a single [CONNESSIONE] key, named by chiave, whose value is the service
        // address; an empty indirizzo leaves that key with no value.
        test.writeFile(u"KX58TORVA.INI"_s,
                       "[CONNESSIONE]\r\n" + chiave.toLatin1() + '=' + indirizzo.toLatin1() + "\r\n");
        test.context().fileIni().setNomeFile(test.path(u"KX58TORVA.INI"_s));
        test.context().installazione().CredenzialeServer = credenziale;
        test.context().installazione().IndirizzoServer = u"http://127.0.0.1"_s;
        // The lambda has transfer as its context object, so Qt disconnects it when transfer is
        // destroyed.
        QObject::connect(&transfer, &HttpTransfer::stateChanged, &transfer, [this](int) {
            attesaDuranteIlTrasferimento.append(attese.value(attese.size() - 1));
        });
        // Created in the body, once test, transfer and both lists exist, because the request and
        // its callback refer to them.
        richiesta = std::make_unique<ServerRequest>(test.context(), test.context().fileIni(),
                                                    test.context().programFolder(),
                                                    test.context().installazione(), transfer, variante,
                                                    [this](bool attesa) { attese.append(attesa); });
    }

    // Starts from the settings derived from the program folder and the proxy, and replaces only
    // the silence limit.
    static TransferSettings impostazioni(TestContext &test, const QString &proxy, int limiteSilenzioMs)
    {
        TransferSettings settings = impostazioniTrasmissione(test.context().programFolder(), proxy);
        settings.stallTimeoutMs = limiteSilenzioMs;
        return settings;
    }

    /** Every text the user saw or the program wrote, to look for what must never be there. */
    QString testiMostrati() const
    {
        QString testi;
        for (const ShownBox &box : test.prompt.shown())
            testi += box.title + box.text;
        for (const QUrl &url : test.urlOpener.urls)
            testi += url.toString();
        const QDir folder(test.folder());
        // Reads every regular file in the test folder, including the INI and any error page the
        // request wrote.
        for (const QString &name : folder.entryList(QDir::Files))
            testi += QString::fromLatin1(test.readFile(name));
        return testi;
    }

    // Declared last, so it is destroyed first, before the transfer, the context and the lists it
    // refers to.
    std::unique_ptr<ServerRequest> richiesta;
};

// Content check that accepts any reply, so evaluate fails only for reasons of its own.
const auto sempreValido = [](const QString &) { return true; };

} // namespace

class tst_ServerRequest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { withoutEnvironmentProxies(); }

    void percorsoServizio_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("percorso");

        // For http the service path is the URL path without its leading slash; for https it also
        // keeps the host, as the next row shows.
        QTest::newRow("http: the path")
            << u"http://regione.it/servizi/AggiornaDB.asp"_s << u"servizi/AggiornaDB.asp"_s;
        QTest::newRow("https: host and path")
            << u"https://regione.it/servizi/AggiornaDB.asp"_s << u"regione.it/servizi/AggiornaDB.asp"_s;
        QTest::newRow("http with a port") << u"http://127.0.0.1:8080/NREG"_s << u"NREG"_s;
        // With no path the whole address is returned, while a lone slash gives an empty path.
        QTest::newRow("no path: the whole address") << u"http://regione.it"_s << u"http://regione.it"_s;
        QTest::newRow("a path that is only the slash") << u"http://regione.it/"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void percorsoServizio()
    {
        QFETCH(QString, url);
        QFETCH(QString, percorso);
        QCOMPARE(kx::percorsoServizio(url), percorso);
    }

    void sendsTheFormWithTheCredentialOutsideTheAddress()
    {
        FakeServer server;
        // The server accepts the request only with these Basic credentials, which come from
        // credenziale and not from the address.
        server.requireBasic("AGGIORNADB", "utente", "segreta");
        server.reply("AGGIORNADB", ScriptedReply::text("oper.tx1 compo.tx1"));
        Banco banco(server.url(u"AGGIORNADB"_s));

        banco.richiesta->send("g=A&c=123");

        const RecordedRequest request = server.requests().value(0);
        QCOMPARE(request.requestLine, QByteArray("POST /AGGIORNADB HTTP/1.1"));
        // The credential travels base64-encoded in the header; the address compared below holds no
        // user or password.
        QCOMPARE(request.header("Authorization"), "Basic " + QByteArray("utente:segreta").toBase64());
        QCOMPARE(request.header("HTTP"), QByteArray("Protocol Version = HTTP/1.1"));
        QCOMPARE(request.body, QByteArray("g=A&c=123"));
        QCOMPARE(banco.richiesta->UrlServizio, server.url(u"AGGIORNADB"_s));
        QCOMPARE(banco.richiesta->PercorsoServizio, u"AGGIORNADB"_s);
        QCOMPARE(banco.richiesta->RispostaServer, u"oper.tx1 compo.tx1"_s);
        QVERIFY(banco.richiesta->RispostaCompleta);
        QVERIFY(banco.richiesta->evaluate(sempreValido));
        // On success the wait is turned on once and never recorded as off, and no state change of
        // the transfer happens with the wait off.
        QCOMPARE(banco.attese, QList<bool>{true});
        QVERIFY(!banco.attesaDuranteIlTrasferimento.contains(false));
        QVERIFY(banco.test.prompt.shown().isEmpty());
    }

    void theApprovedCoursesGoWithoutCredential()
    {
        FakeServer server;
        server.reply("SERVERCORSI", ScriptedReply::text("OK"));
        Banco banco(server.url(u"SERVERCORSI"_s), Richieste::corsiApprovati(), u"SERVERCORSI"_s);

        banco.richiesta->send("a=1");

        // This variant sends no Authorization header, even though Banco sets a credential.
        QVERIFY(!server.requests().value(0).hasHeader("Authorization"));
        QCOMPARE(banco.richiesta->RispostaServer, u"OK"_s);
    }

    void findsTheErrorMarker_data()
    {
        QTest::addColumn<QString>("risposta");
        QTest::addColumn<bool>("esatto");
        QTest::addColumn<bool>("qualunque");

        // scaricoOperatori finds ERRORE only in capitals but anywhere in the reply; corsiApprovati
        // finds it in any case.
        QTest::newRow("capitals") << u"ERRORE: operatore inesistente"_s << true << true;
        QTest::newRow("mid-reply") << u"esito: ERRORE"_s << true << true;
        QTest::newRow("small letters") << u"Errore: operatore inesistente"_s << false << true;
        QTest::newRow("none") << u"oper.tx1"_s << false << false;
    }

    void findsTheErrorMarker()
    {
        QFETCH(QString, risposta);
        QFETCH(bool, esatto);
        QFETCH(bool, qualunque);
        // Braces avoid the most vexing parse; with an empty address nothing is sent, since
        // RispostaServer is set directly.
        Banco operatori{QString()};
        operatori.richiesta->RispostaServer = risposta;
        QCOMPARE(operatori.richiesta->erroreApplicativo(), esatto);
        Banco corsi(QString(), Richieste::corsiApprovati());
        corsi.richiesta->RispostaServer = risposta;
        QCOMPARE(corsi.richiesta->erroreApplicativo(), qualunque);
    }

    void evaluatesAFailedReply_data()
    {
        QTest::addColumn<QByteArray>("risposta");
        QTest::addColumn<bool>("contenutoValido");
        QTest::addColumn<bool>("paginaHtml");

        // A reply with ERRORE fails even when the content check accepts it; an HTML tag anywhere
        // in the reply, even mid-text, makes it an error page.
        QTest::newRow("ERRORE without HTML")
            << QByteArray("ERRORE: codice operatore errato") << true << false;
        QTest::newRow("ERRORE with HTML")
            << QByteArray("<html><body>ERRORE interno</body></html>") << true << true;
        QTest::newRow("HTML mid-reply")
            << QByteArray("Risposta del server\r\n<H1>Servizio sospeso</H1>") << false << true;
        QTest::newRow("content not valid") << QByteArray("oper.tx1") << false << false;
    }

    void evaluatesAFailedReply()
    {
        QFETCH(QByteArray, risposta);
        QFETCH(bool, contenutoValido);
        QFETCH(bool, paginaHtml);
        FakeServer server;
        server.reply("AGGIORNADB", ScriptedReply::text(risposta));
        Banco banco(server.url(u"AGGIORNADB"_s));
        // A 4096-byte file is written first, so the exact comparison below shows that the page
        // replaces it whole rather than overwriting only its start.
        banco.test.writeFile(u"ErrServer.html"_s, QByteArray(4096, 'x'));
        const QString testo = QString::fromLatin1(risposta);
        if (paginaHtml)
            banco.test.prompt.expect(
                u"Si è verificato un errore sul server http://127.0.0.1 (servizio: AGGIORNADB"_s +
                paginaErrore);
        else
            banco.test.prompt.expect(erroreServer(u"AGGIORNADB"_s, testo));

        banco.richiesta->send("g=A&c=1");

        QVERIFY(!banco.richiesta->evaluate([contenutoValido](const QString &) { return contenutoValido; }));
        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.test.prompt.shown().last().icon, Prompt::Icon::Critical);
        QCOMPARE(banco.test.prompt.shown().last().title,
                 paginaHtml ? u"ERRORE"_s : u"Errore restituito dal Server"_s);
        if (paginaHtml) {
            // The page is the raw reply with CRLF added, and it is opened through the URL opener
            // as a local file.
            QCOMPARE(banco.test.readFile(u"ErrServer.html"_s), risposta + "\r\n");
            QCOMPARE(banco.test.urlOpener.urls,
                     QList<QUrl>{QUrl::fromLocalFile(banco.test.path(u"ErrServer.html"_s))});
        } else {
            QVERIFY(banco.test.urlOpener.urls.isEmpty());
        }
        // The wait is turned on for the send and then off; after the failure the reply is cleared.
        QCOMPARE(banco.attese, (QList<bool>{true, false}));
        QVERIFY(banco.richiesta->RispostaServer.isEmpty());
    }

    void anErrorReplyThroughAProxyNamesTheProxyBesideTheServer_data()
    {
        QTest::addColumn<int>("stato");
        QTest::addColumn<QByteArray>("risposta");
        QTest::addColumn<bool>("paginaHtml");
        QTest::newRow("a page refusing the request")
            << 403 << QByteArray("<html><body><h1>Forbidden</h1></body></html>") << true;
        QTest::newRow("a text") << 500 << QByteArray("Internal error") << false;
    }

    void anErrorReplyThroughAProxyNamesTheProxyBesideTheServer()
    {
        QFETCH(int, stato);
        QFETCH(QByteArray, risposta);
        QFETCH(bool, paginaHtml);
        FakeServer proxy;
        // The fake server plays the proxy: the request for regione.example reaches it, and it
        // answers with this status and body.
        proxy.reply("AGGIORNADB", ScriptedReply::text(risposta, stato));
        const QString indirizzoProxy = u"127.0.0.1:"_s + QString::number(proxy.port());
        Banco banco(u"http://regione.example/AGGIORNADB"_s, Richieste::scaricoOperatori(), u"AGGIORNADB"_s,
                    indirizzoProxy);
        // The service is named with the proxy beside it, in both the HTML and the text form of the
        // message.
        const QString servizio = u"AGGIORNADB, tramite il server proxy "_s + indirizzoProxy;
        banco.test.prompt.expect(
            paginaHtml ? u"Si è verificato un errore sul server http://127.0.0.1 (servizio: "_s + servizio +
                             paginaErrore
                       : erroreServer(servizio, QString::fromLatin1(risposta)));

        banco.richiesta->send("g=A&c=1");

        QVERIFY(!banco.richiesta->evaluate([](const QString &) { return false; }));
        QVERIFY(banco.test.prompt.allShown());
    }

    void aProxysOwnGatewayErrorIsNotShownAsTheServersPage()
    {
        FakeServer proxy;
        // A 502 from the proxy is reported as a proxy failure carrying its status, not as the
        // server's reply.
        proxy.reply("AGGIORNADB",
                    ScriptedReply::text("<html><body><h1>502 Bad Gateway</h1></body></html>", 502));
        const QString indirizzoProxy = u"127.0.0.1:"_s + QString::number(proxy.port());
        Banco banco(u"http://regione.example/AGGIORNADB"_s, Richieste::scaricoOperatori(), u"AGGIORNADB"_s,
                    indirizzoProxy);
        const QString messaggio = u"Si è verificato un errore in trasmissione, 12165 : "_s +
                                  transferErrorDescription(TransferError::ProxyFailed, indirizzoProxy, 502);
        banco.test.prompt.expect(messaggio);
        // Two boxes: the transmission error, then the server error quoting that same message as
        // the reply; no error page is written or opened.
        banco.test.prompt.expect(
            erroreServer(u"AGGIORNADB, tramite il server proxy "_s + indirizzoProxy, messaggio));

        banco.richiesta->send("g=A&c=1");

        QVERIFY(!banco.richiesta->evaluate(sempreValido));
        QVERIFY(banco.test.prompt.allShown());
        QVERIFY(banco.test.urlOpener.urls.isEmpty());
        QVERIFY(!QFile::exists(banco.test.path(u"ErrServer.html"_s)));
    }

    void aRequestThatFailsThroughAProxyNamesItInBothBoxes_data()
    {
        QTest::addColumn<TinyProxy::Rule>("regola");
        QTest::addColumn<FakeServer::Tls>("tls");
        QTest::addColumn<int>("codice");
        QTest::newRow("its filter refuses the request (403)")
            << TinyProxy::Rule::RefuseAll << FakeServer::Tls::None << TransferError::ProxyFailed;
        QTest::newRow("its filter refuses the tunnel of an https request (403)")
            << TinyProxy::Rule::RefuseAll << FakeServer::Tls::Trusted << TransferError::ProxyFailed;
        QTest::newRow("it closes without a reply")
            << TinyProxy::Rule::Open << FakeServer::Tls::None << TransferError::ClosedWithoutReply;
        QTest::newRow("the server closes the tunnel during the secure handshake")
            << TinyProxy::Rule::Open << FakeServer::Tls::ClosedInHandshake
            << TransferError::SecureConnectionFailed;
    }

    void aRequestThatFailsThroughAProxyNamesItInBothBoxes()
    {
        QFETCH(TinyProxy::Rule, regola);
        QFETCH(FakeServer::Tls, tls);
        QFETCH(int, codice);
        // Depending on the row, TinyProxy either refuses every request with 403 or passes it on.
        TinyProxy proxy(regola);
        REQUIRE_TINYPROXY(proxy);
        // The server closes without a word, and so does the proxy that passed the request on.
        FakeServer server(tls);
        const ScriptedReply chiusa = ScriptedReply::closedWithoutReply();
        server.reply("AGGIORNADB", chiusa);
        const QString indirizzo = server.url(u"AGGIORNADB"_s);
        Banco banco(indirizzo, Richieste::scaricoOperatori(), u"AGGIORNADB"_s, proxy.address());
        const QString tramite = u", tramite il server proxy "_s + proxy.address();
        // The description of a failing proxy names it already.
        const QString messaggio =
            u"Si è verificato un errore in trasmissione, "_s + QString::number(codice) + u" : "_s +
            (codice == TransferError::ProxyFailed ? transferErrorDescription(codice, proxy.address(), 403)
                                                  : transferErrorDescription(codice) + tramite);
        banco.test.prompt.expect(messaggio);
        // Both boxes are expected: the transmission error, then the server error whose service
        // part and quoted reply both name the proxy.
        banco.test.prompt.expect(erroreServer(kx::percorsoServizio(indirizzo) + tramite, messaggio));

        banco.richiesta->send("g=A&c=1");

        // The transfer's error code is kept in CodiceRisposta and differs by row: a refusal, a
        // closed connection or a failed handshake.
        QCOMPARE(banco.richiesta->CodiceRisposta, codice);
        QVERIFY(!banco.richiesta->evaluate(sempreValido));
        QVERIFY(banco.test.prompt.allShown());
    }

    void reportsATransferErrorTwice_data()
    {
        QTest::addColumn<FakeServer::Tls>("tls");
        QTest::addColumn<ScriptedReply::Ending>("ending");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<int>("limiteSilenzioMs");

        // Only the server that never answers meets the silence limit: it is short there alone, so
        // that a slow handshake or connection elsewhere cannot meet it.
        const int limiteProgramma = TransferSettings().stallTimeoutMs;
        QTest::newRow("certificate not verified")
            << FakeServer::Tls::Untrusted << ScriptedReply::Ending::Whole
            << u"Si è verificato un errore in trasmissione, 12045 : Impossibile verificare il certificato "
               u"del "
               u"server\r\n\r\nE' necessario installare il certificato di autorizzazione per l'accesso al "
               u"server "
               u"sicuro LOCALHOST.\r\nPer procedere alla reinstallazione, cercare nel sistema il file "
               u"CA_ROOT.DER "
               u"ed eseguire un doppio click su di esso.\r\nSe il file è assente dal sistema, contattare il "
               u"servizio assistenza"_s
            << limiteProgramma;
        QTest::newRow("closed without reply")
            << FakeServer::Tls::None << ScriptedReply::Ending::CloseWithoutReply
            << u"Si è verificato un errore in trasmissione, 12030 : Connessione chiusa dal server senza risposta"_s
            << limiteProgramma;
        QTest::newRow("closed during the secure handshake")
            << FakeServer::Tls::ClosedInHandshake << ScriptedReply::Ending::Whole
            << u"Si è verificato un errore in trasmissione, 12157 : Errore durante la creazione di una "
               u"connessione protetta"_s
            << limiteProgramma;
        // The server takes the request but never answers, so only the 1000 ms silence limit ends
        // the transfer.
        QTest::newRow("stalled server")
            << FakeServer::Tls::None << ScriptedReply::Ending::NeverAnswer
            << u"Si è verificato un errore in trasmissione, 12002 : Tempo di attesa "
               u"della risposta scaduto"_s
            << 1000;
    }

    void reportsATransferErrorTwice()
    {
        QFETCH(FakeServer::Tls, tls);
        QFETCH(ScriptedReply::Ending, ending);
        QFETCH(QString, messaggio);
        QFETCH(int, limiteSilenzioMs);
        FakeServer server(tls);
        ScriptedReply reply = ScriptedReply::text("OK");
        reply.ending = ending;
        server.reply("AGGIORNADB", reply);
        const QString indirizzo = server.url(u"AGGIORNADB"_s).replace(u"127.0.0.1"_s, u"localhost"_s);
        Banco banco(indirizzo, Richieste::scaricoOperatori(), u"AGGIORNADB"_s, {}, limiteSilenzioMs);
        banco.test.prompt.expect(messaggio);
        banco.test.prompt.expect(erroreServer(kx::percorsoServizio(indirizzo), messaggio));

        banco.richiesta->send("g=A&c=1");
        // After a transfer error, the reply field holds the error message itself and the reply is
        // marked incomplete.
        QCOMPARE(banco.richiesta->RispostaServer, messaggio);
        QVERIFY(!banco.richiesta->RispostaCompleta);
        QVERIFY(!banco.richiesta->evaluate(sempreValido));

        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.test.prompt.shown().first().title, u"Errore di trasmissione"_s);
        // Neither the boxes, the opened URLs nor the files in the folder may show the password
        // part of credenziale.
        QVERIFY(!banco.testiMostrati().contains(u"segreta"_s));
    }

    void theCertificateOfTheProgramFolderIsTrusted()
    {
        // The server's certificate comes from the authority in the test data; once copied into the
        // program folder as CA_ROOT.DER, it lets the handshake succeed.
        FakeServer server(FakeServer::Tls::Trusted);
        server.reply("AGGIORNADB", ScriptedReply::text("oper.tx1"));
        TestContext cartella;
        QVERIFY(
            QFile::copy(QStringLiteral(KX_TEST_DATA "/net/CA_ROOT.DER"), cartella.path(u"CA_ROOT.DER"_s)));
        // A bare transfer without ServerRequest, with settings read from that program folder.
        HttpTransfer transfer(impostazioniTrasmissione(cartella.context().programFolder()));

        QVERIFY(transfer.post(server.url(u"AGGIORNADB"_s), QString(), "g=A", IntestazioniRichiesta));
        // post only starts the transfer; waitWhileBusy blocks until it ends, so the result can
        // then be read.
        transfer.waitWhileBusy();

        QCOMPARE(transfer.errorCode(), 0);
        QCOMPARE(transfer.body(), QByteArray("oper.tx1"));
    }

    void aHugeReplyIsQuotedByItsFirst2000Characters()
    {
        FakeServer server;
        ScriptedReply grande = ScriptedReply::text({});
        // 8 MiB of generated bytes, 8388608 in all, every one of them kept in RispostaServer.
        grande.generatedSize = 8 * 1024 * 1024;
        server.reply("AGGIORNADB", grande);
        Banco banco(server.url(u"AGGIORNADB"_s));
        QString inizio;
        // The expected quote is the first 2000 generated bytes, each taken as one Latin-1
        // character.
        for (qint64 i = 0; i < 2000; ++i)
            inizio += QLatin1Char(ScriptedReply::generatedByte(i));
        banco.test.prompt.expect(erroreServer(u"AGGIORNADB"_s, inizio));

        banco.richiesta->send("g=A&c=1");
        QCOMPARE(qint64(banco.richiesta->RispostaServer.size()), grande.generatedSize);
        QVERIFY(!banco.richiesta->evaluate([](const QString &) { return false; }));
        QVERIFY(banco.test.prompt.allShown());
    }

    void theErrorPageReplacesALinkInsteadOfWritingThroughIt()
    {
        FakeServer server;
        server.reply("AGGIORNADB", ScriptedReply::text("<html><h1>Errore</h1></html>"));
        Banco banco(server.url(u"AGGIORNADB"_s));
        // A file outside the program folder, which ErrServer.html is made to link to before the
        // request.
        QTemporaryDir altrove;
        const QString bersaglio = altrove.filePath(u"importante.txt"_s);
        QFile file(bersaglio);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("dati da non toccare");
        file.close();
        QVERIFY(QFile::link(bersaglio, banco.test.path(u"ErrServer.html"_s)));
        banco.test.prompt.expect(
            u"Si è verificato un errore sul server http://127.0.0.1 (servizio: AGGIORNADB"_s + paginaErrore);

        banco.richiesta->send("g=A&c=1");
        QVERIFY(!banco.richiesta->evaluate([](const QString &) { return false; }));

        // The link has been replaced by a regular file holding the page, and its target still
        // holds its original text.
        QVERIFY(!QFileInfo(banco.test.path(u"ErrServer.html"_s)).isSymLink());
        QCOMPARE(banco.test.readFile(u"ErrServer.html"_s), QByteArray("<html><h1>Errore</h1></html>\r\n"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("dati da non toccare"));
    }

    void certificatesRefusedForTheirDatesOrNameGetNoAdviceAboutTheAuthority_data()
    {
        QTest::addColumn<FakeServer::Tls>("tls");
        QTest::addColumn<int>("codice");
        QTest::newRow("expired") << FakeServer::Tls::Expired << TransferError::CertificateExpired;
        QTest::newRow("for another host")
            << FakeServer::Tls::OtherHost << TransferError::CertificateOtherHost;
    }

    void certificatesRefusedForTheirDatesOrNameGetNoAdviceAboutTheAuthority()
    {
        QFETCH(FakeServer::Tls, tls);
        QFETCH(int, codice);
        FakeServer server(tls);
        server.reply("AGGIORNADB", ScriptedReply::text("oper.tx1"));
        Banco banco(server.url(u"AGGIORNADB"_s));
        // The authority that issued them is trusted: only their dates or their name are wrong.
        QVERIFY(QFile::copy(QStringLiteral(KX_TEST_DATA "/net/faults-ca.pem"),
                            banco.test.path(u"CA_ROOT.DER"_s)));
        // No limit runs out here: the program's own leave the handshake that reads the authority time.
        HttpTransfer transfer(impostazioniTrasmissione(banco.test.context().programFolder()));
        // A request of its own on that transfer, with a wait callback that does nothing.
        ServerRequest richiesta(banco.test.context(), banco.test.context().fileIni(),
                                banco.test.context().programFolder(), banco.test.context().installazione(),
                                transfer, Richieste::scaricoOperatori(), [](bool) {});
        const QString messaggio = u"Si è verificato un errore in trasmissione, "_s + QString::number(codice) +
                                  u" : "_s + transferErrorDescription(codice);
        // Only this one box is expected, and its text must not name CA_ROOT.DER.
        banco.test.prompt.expect(messaggio);

        richiesta.send("g=A&c=1");

        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(richiesta.CodiceRisposta, codice);
        QVERIFY(!banco.test.prompt.shown().first().text.contains(u"CA_ROOT.DER"_s));
    }

    void theNewNumberReportsItsOwnTransferError()
    {
        FakeServer server(FakeServer::Tls::Untrusted);
        // No reply is registered: the untrusted certificate fails the transfer, so none is needed.
        Banco banco(server.url(u"NREG"_s), Richieste::nuovoNumeroDomanda(), u"NREG"_s);
        // This variant shows its own wording, in a box titled Errore.
        banco.test.prompt.expect(
            u"Si è verificato un errore: 12045 : Impossibile verificare il certificato del server"_s);

        banco.richiesta->send("gruppo=A");

        QCOMPARE(banco.test.prompt.shown().value(0).title, u"Errore"_s);
        QCOMPARE(banco.richiesta->CodiceRisposta, 12045);
    }

    void theApprovedCoursesAddTheProxyAdvice()
    {
        // The .invalid top-level domain never resolves, so the transfer fails with the
        // name-resolution error.
        Banco banco(u"http://nome-inesistente.invalid/SERVERCORSI"_s, Richieste::corsiApprovati(),
                    u"SERVERCORSI"_s);
        // For corsiApprovati the transmission message adds advice on the proxy settings, and
        // RispostaServer stays empty afterwards.
        banco.test.prompt.expect(
            u"Si è verificato un errore in trasmissione, 12007 : Impossibile risolvere il nome del server\r\n"
            u"Provare a cambiare le impostazioni del server Proxy tramite il tasto 'Impostazioni'.\r\n"
            u"Se dovesse continuare a non funzionare, provare ad annullare l'operazione, riavviare "
            u"l'applicativo "
            u"richiamandolo dal menù PROGRAMMI di Windows."_s);

        banco.richiesta->send("a=1");

        QVERIFY(banco.test.prompt.allShown());
        QVERIFY(banco.richiesta->RispostaServer.isEmpty());
        QCOMPARE(banco.richiesta->CodiceRisposta, 12007);
    }

    void anAddressThatCannotBeUsedIsReportedAsATransferError_data()
    {
        QTest::addColumn<QString>("indirizzo");
        // An empty address and one without // cannot be used, and both end as transfer error 12005
        // with an incomplete reply.
        QTest::newRow("empty") << QString();
        QTest::newRow("without //") << u"http:regione.it/AGGIORNADB"_s;
    }

    void anAddressThatCannotBeUsedIsReportedAsATransferError()
    {
        QFETCH(QString, indirizzo);
        Banco banco(indirizzo);
        banco.test.prompt.expect(
            u"Si è verificato un errore in trasmissione, 12005 : Indirizzo o credenziale del servizio non validi"_s);

        banco.richiesta->send("g=A");

        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.richiesta->CodiceRisposta, 12005);
        QVERIFY(!banco.richiesta->RispostaCompleta);
    }
};

QTEST_MAIN(tst_ServerRequest)
#include "tst_ServerRequest.moc"
