#include "FakeCourseRegistry.h"
#include "FakeServer.h"
#include "FakeServerServices.h"
#include "core/state/Trasmissione.h"
#include "tests/transmission/BancoZelto.h"
#include "transmission/DescrizioneServizio.h"
#include "transmission/EsportazioneZeltoVordan.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

const QString Registro = u"http://tempuri.org/"_s;
const QString Endpoint = u"http://registro.example/percorsi.asmx"_s;
const QString Successo = u"Operazione eseguita correttamente."_s;

/** A description of tests/data/transmission/descrizioni, "%LOCATION%" still in it. */
QByteArray descrizione(const QString &nome)
{
    QFile file(QStringLiteral(KX_TEST_DATA "/transmission/descrizioni/") + nome);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("description fixture missing");
    return file.readAll();
}

/** The export pointed at the registry on a fake server. */
struct BancoDescrizione : BancoZelto
{
    FakeServer server;
    std::shared_ptr<FakeCourseRegistry> registro = installCourseRegistry(server);

    BancoDescrizione()
    {
        withoutEnvironmentProxies();
        test.context().trasmissione().ServizioVordan = server.url(QString::fromLatin1(CourseRegistryPath));
    }

    qint32 esporta()
    {
        return InviaPercorsiVordan(test.context(), {}, {}, [](int) {});
    }

    /** The export stopped at the description: it was fetched and nothing else was sent. */
    void soloLaDescrizioneRichiesta() const
    {
        const QList<RecordedRequest> richieste = server.requests();
        QCOMPARE(richieste.size(), 1);
        QCOMPARE(richieste.first().method(), "GET");
        QCOMPARE(registro->calls(), 0);
    }
};

} // namespace

class TestDescrizioneServizio : public QObject
{
    Q_OBJECT

private slots:
    void eachLayoutGivesTheOperationItDescribes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("soapAction");
        QTest::addColumn<QString>("elementNamespace");
        QTest::addColumn<bool>("qualified");
        QTest::addColumn<QString>("parameter");
        QTest::newRow("element with its type inline, beside a SOAP 1.2 port")
            << u"tipo-interno.wsdl"_s << u"http://tempuri.org/AggiornaPercorsiVordan"_s << Registro << true
            << u"documento"_s;
        QTest::newRow("element naming a complexType beside it")
            << u"tipo-con-nome.wsdl"_s << QString() << Registro << false << u"documento"_s;
        QTest::newRow("prefixes declared where they stand, a namesake in another namespace")
            << u"prefissi-dichiarati.wsdl"_s << u"urn:AggiornaPercorsiVordan"_s << Registro << true
            << u"documento"_s;
    }
    void eachLayoutGivesTheOperationItDescribes()
    {
        QFETCH(QString, file);
        QFETCH(QString, soapAction);
        QFETCH(QString, elementNamespace);
        QFETCH(bool, qualified);
        QFETCH(QString, parameter);

        const DescrizioneServizio letta =
            leggiDescrizioneServizio(descrizione(file).replace("%LOCATION%", Endpoint.toUtf8()));

        QCOMPARE(letta.endpoint, Endpoint);
        QCOMPARE(letta.operazioni.keys(), QStringList{u"AggiornaPercorsiVordan"_s});
        const SoapClient::Operation operazione = letta.operazioni.value(u"AggiornaPercorsiVordan"_s);
        QCOMPARE(operazione.soapAction, soapAction);
        QCOMPARE(operazione.element, u"AggiornaPercorsiVordan"_s);
        QCOMPARE(operazione.elementNamespace, elementNamespace);
        QCOMPARE(operazione.qualified, qualified);
        QCOMPARE(operazione.parameter, parameter);
    }

    void aDescriptionItCannotReadIsRefused_data()
    {
        QTest::addColumn<QByteArray>("scritto");
        QTest::addColumn<QByteArray>("alterato");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("not XML") << QByteArray("</wsdl:definitions>") << QByteArray()
                                 << u"Premature end of document."_s;
        QTest::newRow("an element's prefix not declared")
            << QByteArray("<wsdl:types>") << QByteArray("<wsdl:types><x:nota/>")
            << u"prefisso x non dichiarato"_s;
        QTest::newRow("an attribute's prefix not declared")
            << QByteArray("<wsdl:types>") << QByteArray("<wsdl:types x:nota=\"1\">")
            << u"prefisso x non dichiarato"_s;
        QTest::newRow("a parameter's name that would write markup")
            << QByteArray("name=\"documento\"") << QByteArray("name=\"documento&gt;&lt;altro/\"")
            << u"nomi non utilizzabili nella richiesta dell'operazione AggiornaPercorsiVordan"_s;
        QTest::newRow("a namespace that would close its attribute")
            << QByteArray("http://tempuri.org/") << QByteArray("urn:registro&quot; altro=&quot;1")
            << u"nomi non utilizzabili nella richiesta dell'operazione AggiornaPercorsiVordan"_s;
        QTest::newRow("no SOAP address") << QByteArray("<soap:address location=\"%LOCATION%\"/>")
                                         << QByteArray() << u"manca l'indirizzo del servizio SOAP"_s;
    }
    void aDescriptionItCannotReadIsRefused()
    {
        QFETCH(QByteArray, scritto);
        QFETCH(QByteArray, alterato);
        QFETCH(QString, motivo);
        QByteArray testo = descrizione(u"tipo-interno.wsdl"_s);
        QVERIFY(testo.contains(scritto));
        testo.replace(scritto, alterato).replace("%LOCATION%", Endpoint.toUtf8());

        const RoutineError errore = errorOf([&] { leggiDescrizioneServizio(testo); });

        QCOMPARE(errore.number(), ErrorCode::Unspecified);
        QCOMPARE(errore.description(), u"Descrizione del servizio non leggibile: "_s + motivo);
    }

    void anExportToAServiceDescribedAsAToolkitWritesItSucceeds_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("parameterNamespace");
        QTest::newRow("unqualified parameter") << u"tipo-con-nome.wsdl"_s << QString();
        QTest::newRow("qualified parameter, other prefixes") << u"prefissi-dichiarati.wsdl"_s << Registro;
    }
    void anExportToAServiceDescribedAsAToolkitWritesItSucceeds()
    {
        QFETCH(QString, file);
        QFETCH(QString, parameterNamespace);
        BancoDescrizione banco;
        banco.registro->describeAs(descrizione(file), parameterNamespace);

        banco.test.prompt.expect(Successo);
        QCOMPARE(banco.esporta(), 0);

        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.registro->documents(), (QStringList{BancoZelto::golden(u"corso-A00123005.xml"_s),
                                                           BancoZelto::golden(u"corso-A00123007.xml"_s),
                                                           BancoZelto::golden(u"corso-A001231234.xml"_s)}));
    }

    void aControlCharacterInAHeaderValueMakesTheDescriptionUnusable_data()
    {
        QTest::addColumn<QByteArray>("scritto");
        QTest::addColumn<QByteArray>("alterato");
        QTest::addColumn<QString>("messaggio");
        const QByteArray azione = "soapAction=\"http://tempuri.org/AggiornaPercorsiVordan\"";
        const QString nellaAzione = u"Descrizione del servizio non leggibile: caratteri di controllo nella "
                                    u"soapAction dell'operazione AggiornaPercorsiVordan"_s;
        QTest::newRow("soapAction with CR LF and a header after it")
            << azione << QByteArray("soapAction=\"urn:a&#13;&#10;X-Iniettata: 1\"") << nellaAzione;
        QTest::newRow("soapAction with a lone LF")
            << azione << QByteArray("soapAction=\"urn:a&#10;X-Iniettata: 1\"") << nellaAzione;
        QTest::newRow("soapAction with a tab")
            << azione << QByteArray("soapAction=\"urn:a&#9;b\"") << nellaAzione;
        QTest::newRow("address with CR LF and a header after it")
            << QByteArray("location=\"%LOCATION%\"")
            << QByteArray("location=\"%LOCATION%&#13;&#10;X-Iniettata: 1\"")
            << u"Descrizione del servizio non leggibile: caratteri di controllo nell'indirizzo del servizio SOAP"_s;
    }
    void aControlCharacterInAHeaderValueMakesTheDescriptionUnusable()
    {
        QFETCH(QByteArray, scritto);
        QFETCH(QByteArray, alterato);
        QFETCH(QString, messaggio);
        BancoDescrizione banco;
        QByteArray testo = descrizione(u"tipo-interno.wsdl"_s);
        QCOMPARE(testo.count(scritto), 1);
        banco.registro->describeAs(testo.replace(scritto, alterato), Registro);

        banco.test.prompt.expect(messaggio);
        QCOMPARE(banco.esporta(), ErrorCode::Unspecified);

        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.test.prompt.shown().first().icon, Prompt::Icon::Critical);
        banco.soloLaDescrizioneRichiesta();
    }

    void whatQtsReaderMustNotBeGivenIsToldBeforeItReads_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("ostacolo");
        const QString troppi = u"un elemento con più di 32 attributi"_s;
        const QString codifica = u"codifica non ammessa"_s;
        const QByteArray oltre = "<e" + attributi(AttributiMassimiXml + 1, "a") + "/>";
        QTest::newRow("attributes at the limit")
            << QByteArray("<r" + attributi(AttributiMassimiXml, "a") + "/>") << QString();
        QTest::newRow("one past it") << oltre << troppi;
        QTest::newRow("namespace declarations among them")
            << QByteArray("<r xmlns=\"urn:r\"" + attributi(AttributiMassimiXml, "xmlns:p", "urn:p") + "/>")
            << troppi;
        QTest::newRow("values holding '>' and '/' end no tag")
            << QByteArray("<r" + attributi(AttributiMassimiXml + 1, "a", "/>") + "/>") << troppi;
        QTest::newRow("a value in apostrophes holding a quote")
            << QByteArray("<r a='\"'" + attributi(AttributiMassimiXml, "b") + "/>") << troppi;
        QTest::newRow("'=' in values is no attribute")
            << QByteArray("<r" + attributi(AttributiMassimiXml, "a", "b=c=d") + "/>") << QString();
        QTest::newRow("no markup in a comment, a CDATA section or a processing instruction")
            << QByteArray("<r><!--" + oltre + "--><![CDATA[" + oltre + "]]><?p " + oltre + "?></r>")
            << QString();
        QTest::newRow("markup after them")
            << QByteArray("<r><!-- --><![CDATA[]]><?p?>" + oltre + "</r>") << troppi;
        QTest::newRow("a tag never closed")
            << QByteArray("<r" + attributi(AttributiMassimiXml + 1, "a")) << troppi;
        // Its attribute list gives each element attributes that its tag does not show.
        QTest::newRow("a DOCTYPE") << QByteArray("<!DOCTYPE r [<!ATTLIST e a CDATA 'x'>]><r><e/></r>")
                                   << u"dichiarazione DOCTYPE non ammessa"_s;
        QTest::newRow("UTF-16") << QByteArray("<\0r\0/\0>\0", 8) << codifica;
        // In UTF-7 "+ADw-" is '<': bytes hide the markup.
        QTest::newRow("a declared encoding that hides markup")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-7\"?><r>+ADw-e a+AD0AIgAi-/+AD4-</r>")
            << codifica;
        QTest::newRow("the second of two declared encodings")
            << QByteArray("<?xml version='1.0' encoding='UTF-8' encoding = 'UTF-7'?><r/>") << codifica;
        QTest::newRow("a declared encoding of ASCII markup")
            << QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r a=\"\xe8\"/>") << QString();
    }
    void whatQtsReaderMustNotBeGivenIsToldBeforeItReads()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, ostacolo);
        QCOMPARE(ostacoloLetturaXml(xml), ostacolo);
    }

    void anElementOfMoreAttributesThanAnyRealOneMakesTheDescriptionUnusable_data()
    {
        QTest::addColumn<QByteArray>("attributo");
        QTest::addColumn<QByteArray>("valore");
        QTest::addColumn<int>("quanti");
        QTest::addColumn<QString>("messaggio");
        const QString troppi =
            u"Descrizione del servizio non leggibile: un elemento con più di 32 attributi"_s;
        QTest::newRow("attributes at the limit")
            << QByteArray("a") << QByteArray() << AttributiMassimiXml << Successo;
        QTest::newRow("one attribute past it")
            << QByteArray("a") << QByteArray() << AttributiMassimiXml + 1 << troppi;
        QTest::newRow("one namespace declaration past it")
            << QByteArray("xmlns:p") << QByteArray("urn:p") << AttributiMassimiXml + 1 << troppi;
    }
    void anElementOfMoreAttributesThanAnyRealOneMakesTheDescriptionUnusable()
    {
        QFETCH(QByteArray, attributo);
        QFETCH(QByteArray, valore);
        QFETCH(int, quanti);
        QFETCH(QString, messaggio);
        BancoDescrizione banco;
        QByteArray testo = descrizione(u"tipo-interno.wsdl"_s);
        QCOMPARE(testo.count("<wsdl:types>"), 1);
        banco.registro->describeAs(
            testo.replace("<wsdl:types>",
                          QByteArray("<wsdl:types" + attributi(quanti, attributo, valore) + '>')),
            Registro);

        banco.test.prompt.expect(messaggio);
        QCOMPARE(banco.esporta(), messaggio == Successo ? 0 : ErrorCode::Unspecified);

        QVERIFY(banco.test.prompt.allShown());
        if (messaggio == Successo) {
            QCOMPARE(banco.registro->calls(), 3);
        } else {
            QCOMPARE(banco.test.prompt.shown().first().icon, Prompt::Icon::Critical);
            banco.soloLaDescrizioneRichiesta();
        }
    }

    void aDescriptionPastTheReplyLimitIsToldTooLarge_data()
    {
        QTest::addColumn<qsizetype>("oltre");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("at the limit") << qsizetype(0) << Successo;
        QTest::newRow("one byte past it")
            << qsizetype(1) << u"Descrizione del servizio troppo grande (oltre 4 MB)"_s;
    }
    void aDescriptionPastTheReplyLimitIsToldTooLarge()
    {
        QFETCH(qsizetype, oltre);
        QFETCH(QString, messaggio);
        constexpr qsizetype Limite = 4 * 1024 * 1024;
        BancoDescrizione banco;
        QByteArray testo =
            descrizione(u"tipo-interno.wsdl"_s)
                .replace("%LOCATION%", banco.test.context().trasmissione().ServizioVordan.toUtf8());
        // Blanks after the root element, which a reader skips, bring it to its length.
        testo += QByteArray(Limite + oltre - testo.size(), ' ');
        banco.registro->describeAs(testo, Registro);

        banco.test.prompt.expect(messaggio);
        QCOMPARE(banco.esporta(), oltre == 0 ? 0 : ErrorCode::Unspecified);

        QVERIFY(banco.test.prompt.allShown());
        if (oltre == 0)
            QCOMPARE(banco.registro->calls(), 3);
        else
            banco.soloLaDescrizioneRichiesta();
    }
};

QTEST_GUILESS_MAIN(TestDescrizioneServizio)
#include "tst_DescrizioneServizio.moc"
