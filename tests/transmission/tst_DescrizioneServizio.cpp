/*
 * Tests reading a WSDL service description and the export that depends on it.
 * leggiDescrizioneServizio is checked on fixture descriptions in several layouts and on altered
 * texts it must refuse, each refusal reported as a RoutineError with a reason. testoXml, which
 * screens bytes before QXmlStreamReader reads them, is checked on attribute counts, DOCTYPE and
 * encodings, and its decoded text is compared with what the reader itself reads. Export tests have
 * a fake course registry serve a chosen description, run InviaPercorsiVordan, and check the
 * prompt, the requests and the documents the registry received.
 */
#include "FakeCourseRegistry.h"
#include "FakeServer.h"
#include "FakeServerServices.h"
#include "core/state/Trasmissione.h"
#include "tests/transmission/BancoZelto.h"
#include "transmission/DescrizioneServizio.h"
#include "transmission/EsportazioneZeltoVordan.h"

#include <QStringEncoder>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

// The namespace expected for the operation's element, also passed to describeAs as the parameter's
// namespace.
const QString Registro = u"http://tempuri.org/"_s;
// Put in place of %LOCATION% for the parsing tests only; the export tests use the fake server's
// URL.
const QString Endpoint = u"http://registro.example/percorsi.asmx"_s;
// The prompt text of a successful export; data columns also use it to mean the export should
// succeed.
const QString Successo = u"Operazione eseguita correttamente."_s;

/** A description of tests/data/transmission/descrizioni, "%LOCATION%" still in it. */
QByteArray descrizione(const QString &nome)
{
    // A missing fixture aborts the run through qFatal instead of letting a test read an empty
    // description.
    QFile file(QStringLiteral(KX_TEST_DATA "/transmission/descrizioni/") + nome);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("description fixture missing");
    return file.readAll();
}

/** The text in UTF-16 with its byte order mark, as a service may send it. */
QByteArray utf16(QStringView testo, QStringConverter::Encoding ordine = QStringConverter::Utf16LE)
{
    // WriteBom prefixes the byte order mark; little-endian unless the caller asks otherwise.
    QStringEncoder encoder(ordine, QStringConverter::Flag::WriteBom);
    return encoder(testo);
}

/** The value of the root's attribute "a" as Qt's reader reads it, or the reader's error. */
QString valoreLetto(QXmlStreamReader &&reader)
{
    // Stops at the first start element, which is the root; if none is reached, the error text is
    // returned so a comparison with the expected value fails visibly.
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return reader.attributes().value(u"a"_s).toString();
    return u"errore: "_s + reader.errorString();
}

/** The export pointed at the registry on a fake server. */
struct BancoDescrizione : BancoZelto
{
    FakeServer server;
    // Declared after server, so the registry is installed on an already constructed server.
    std::shared_ptr<FakeCourseRegistry> registro = installCourseRegistry(server);

    BancoDescrizione()
    {
        withoutEnvironmentProxies();
        // The export's service address is the registry's path on the fake server.
        test.context().trasmissione().ServizioVordan = server.url(QString::fromLatin1(CourseRegistryPath));
    }

    qint32 esporta()
    {
        // Returns 0 when the export succeeds or an error code otherwise; the progress callback is
        // ignored.
        return InviaPercorsiVordan(test.context(), {}, {}, [](int) {});
    }

    /** The export stopped at the description: it was fetched and nothing else was sent. */
    void soloLaDescrizioneRichiesta() const
    {
        // Exactly one request, a GET for the description, and no call reached the registry.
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
    // Each fixture describes one operation in a different layout; soapAction is empty where the
    // fixture gives none, and qualified tells whether the parameter carries the namespace.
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
        QTest::newRow("gSOAP, its namespace table on the root and on each schema")
            << u"gsoap-namespace-sulla-radice.wsdl"_s << u"http://tempuri.org/AggiornaPercorsiVordan"_s
            << Registro << true << u"documento"_s;
        QTest::newRow("spyne, types in 17 namespaces")
            << u"spyne-tipi-in-17-namespace.wsdl"_s << u"AggiornaPercorsiVordan"_s << Registro << true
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
        // Exactly one operation is read from each fixture.
        QCOMPARE(letta.operazioni.keys(), QStringList{u"AggiornaPercorsiVordan"_s});
        const SoapClient::Operation operazione = letta.operazioni.value(u"AggiornaPercorsiVordan"_s);
        QCOMPARE(operazione.soapAction, soapAction);
        QCOMPARE(operazione.element, u"AggiornaPercorsiVordan"_s);
        QCOMPARE(operazione.elementNamespace, elementNamespace);
        QCOMPARE(operazione.qualified, qualified);
        QCOMPARE(operazione.parameter, parameter);
    }

    // Each row replaces a fragment of tipo-interno.wsdl, an empty replacement deleting it:
    // removing the closing root tag, undeclared prefixes, names whose entities decode to markup,
    // and a missing SOAP address.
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
        // The entities decode to '>' and '<', so the name would write markup into the request and
        // is refused.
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
        // Guards that the fragment exists, so each row alters what it claims to.
        QVERIFY(testo.contains(scritto));
        testo.replace(scritto, alterato).replace("%LOCATION%", Endpoint.toUtf8());

        // errorOf runs the read and yields the RoutineError it reports.
        const RoutineError errore = errorOf([&] { leggiDescrizioneServizio(testo); });

        QCOMPARE(errore.number(), ErrorCode::Unspecified);
        QCOMPARE(errore.description(), u"Descrizione del servizio non leggibile: "_s + motivo);
    }

    // Descriptions in other toolkits' layouts; parameterNamespace is what the registry expects on
    // the parameter, empty for the unqualified one.
    void anExportToAServiceDescribedAsAToolkitWritesItSucceeds_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("parameterNamespace");
        QTest::addColumn<bool>("inUtf16");
        QTest::newRow("unqualified parameter") << u"tipo-con-nome.wsdl"_s << QString() << false;
        QTest::newRow("qualified parameter, other prefixes")
            << u"prefissi-dichiarati.wsdl"_s << Registro << false;
        QTest::newRow("spyne's, in UTF-16 with its byte order mark")
            << u"spyne-tipi-in-17-namespace.wsdl"_s << Registro << true;
    }
    void anExportToAServiceDescribedAsAToolkitWritesItSucceeds()
    {
        QFETCH(QString, file);
        QFETCH(QString, parameterNamespace);
        QFETCH(bool, inUtf16);
        BancoDescrizione banco;
        QByteArray testo = descrizione(file);
        // The declaration is switched to UTF-16 before encoding because a declaration disagreeing
        // with the byte order mark is refused, as a row below shows.
        if (inUtf16) {
            // The registry writes its address in a UTF-8 description only.
            QCOMPARE(testo.count("encoding='UTF-8'"), 1);
            testo.replace("encoding='UTF-8'", "encoding='UTF-16'")
                .replace("%LOCATION%", banco.test.context().trasmissione().ServizioVordan.toUtf8());
            testo = utf16(QString::fromUtf8(testo));
        }
        banco.registro->describeAs(testo, parameterNamespace);

        banco.test.prompt.expect(Successo);
        QCOMPARE(banco.esporta(), 0);

        QVERIFY(banco.test.prompt.allShown());
        // The three course documents arrive in this order and match their golden files.
        QCOMPARE(banco.registro->documents(), (QStringList{BancoZelto::golden(u"corso-A00123005.xml"_s),
                                                           BancoZelto::golden(u"corso-A00123007.xml"_s),
                                                           BancoZelto::golden(u"corso-A001231234.xml"_s)}));
    }

    // CR, LF or a tab in the soapAction or the address would reach a header value; the export
    // stops after fetching the description.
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
        // Exactly one occurrence, so the replacement alters only the intended attribute.
        QCOMPARE(testo.count(scritto), 1);
        banco.registro->describeAs(testo.replace(scritto, alterato), Registro);

        banco.test.prompt.expect(messaggio);
        QCOMPARE(banco.esporta(), ErrorCode::Unspecified);

        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.test.prompt.shown().first().icon, Prompt::Icon::Critical);
        banco.soloLaDescrizioneRichiesta();
    }

    // ostacolo is empty when the text may go to the reader and otherwise names the reason. Rows
    // probe the AttributiMassimiXml limit of 128: namespace declarations count, quoted '>', '/'
    // and '=' neither end a tag nor add attributes, comments, CDATA and processing instructions
    // hide no markup, and an unclosed tag still counts.
    void whatQtsReaderMustNotBeGivenIsToldBeforeItReads_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("ostacolo");
        const QString troppi = u"un elemento con più di 128 attributi"_s;
        // One attribute past the limit, reused inside other markup below.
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
        // xml:lang and lang share a local name; with AttributiMassimiXml - 2 others the element
        // has exactly 128, and two of one name are allowed.
        QTest::newRow("two attributes of one name, as lang and xml:lang")
            << QByteArray("<r xml:lang=\"it\" lang = 'it'" + attributi(AttributiMassimiXml - 2, "a") + "/>")
            << QString();
        // p:lang, lang and the declaration xmlns:lang make three of one name, more than the two
        // allowed.
        QTest::newRow("a third, a declaration among them")
            << QByteArray("<r xmlns:p=\"urn:p\" xmlns:lang=\"urn:q\" p:lang=\"it\" lang=\"it\"/>")
            << u"un elemento con più di 2 attributi dello stesso nome"_s;
        // Its attribute list gives each element attributes that its tag does not show.
        QTest::newRow("a DOCTYPE") << QByteArray("<!DOCTYPE r [<!ATTLIST e a CDATA 'x'>]><r><e/></r>")
                                   << u"dichiarazione DOCTYPE non ammessa"_s;
        // The count is taken on the decoded characters, so UTF-16 markup is refused too.
        QTest::newRow("markup in UTF-16")
            << utf16(QString::fromLatin1("<r>" + oltre + "</r>"), QStringConverter::Utf16BE) << troppi;
    }
    void whatQtsReaderMustNotBeGivenIsToldBeforeItReads()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, ostacolo);
        QCOMPARE(testoXml(xml).ostacolo, ostacolo);
    }

    // For each accepted encoding the reader must read the same attribute value in testoXml's
    // decoded text as in the raw bytes; the others are refused as an unaccepted encoding or
    // invalid characters.
    void eachEncodingQtsReaderTakesIsReadAsItReadsIt_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("ostacolo");
        const QString codifica = u"codifica non ammessa"_s;
        const QString e = u"è"_s;
        QTest::newRow("UTF8, without its hyphen")
            << QByteArray("<?xml version=\"1.0\" encoding=\"utf8\"?><r a=\"\xc3\xa8\"/>") << e << QString();
        QTest::newRow("latin1") << QByteArray("<?xml version=\"1.0\" encoding=\"LATIN1\"?><r a=\"\xe8\"/>")
                                << e << QString();
        QTest::newRow("cp1252") << QByteArray("<?xml version='1.0' encoding='Cp1252'?><r a='\x80'/>")
                                << u"€"_s << QString();
        // Of two encoding attributes the last decides: byte A4 in ISO-8859-15 gives the euro sign.
        QTest::newRow("the last of two declared encodings")
            << QByteArray("<?xml version='1.0' encoding='UTF-8' encoding = 'ISO-8859-15'?><r a='\xa4'/>")
            << u"€"_s << QString();
        QTest::newRow("UTF-8 with its byte order mark")
            << QByteArray("\xef\xbb\xbf<?xml version='1.0' encoding='utf-8'?><r a='\xc3\xa8'/>") << e
            << QString();
        QTest::newRow("UTF-16 with its byte order mark")
            << utf16(u"<?xml version='1.0' encoding='UTF-16'?><r a='è'/>") << e << QString();
        QTest::newRow("UTF-16 big-endian with its byte order mark")
            << utf16(u"<?xml version='1.0' encoding='utf-16'?><r a='è'/>", QStringConverter::Utf16BE) << e
            << QString();
        // Names of UTF-16 whose byte order the mark gives, as ICU reads them for the reader.
        for (const char *nome : {"UCS-2", "ISO-10646-UCS-2", "unicode", "csUnicode"})
            for (const QStringConverter::Encoding ordine :
                 {QStringConverter::Utf16LE, QStringConverter::Utf16BE})
                QTest::addRow("%s, %s, with its byte order mark", nome,
                              ordine == QStringConverter::Utf16LE ? "little-endian" : "big-endian")
                    << utf16(QString(u"<?xml version='1.0' encoding='"_s + QLatin1StringView(nome) +
                                     u"'?><r a='è'/>"),
                             ordine)
                    << e << QString();
        // ICU reads the mark of a text so named as a character before the declaration.
        QTest::newRow("a name of UTF-16 without a mark, with one")
            << utf16(u"<?xml version='1.0' encoding='UnicodeBigUnmarked'?><r a=''/>",
                     QStringConverter::Utf16BE)
            << QString() << codifica;
        // sliced(2) drops the two-byte mark, leaving UTF-16 with neither mark nor declaration,
        // which is still read.
        QTest::newRow("UTF-16 without a mark or a declaration")
            << utf16(u"<r a='è'/>").sliced(2) << e << QString();
        // Its data names a file, not an encoding.
        QTest::newRow("a processing instruction whose target begins with xml")
            << QByteArray("<?xml-stylesheet type=\"text/xsl\" href=\"encoding.xsl\"?><r a=\"\xc3\xa8\"/>")
            << e << QString();
        // In UTF-7 "+ADw-" is '<' and "+AD4-" '>': the markup is seen once decoded.
        QTest::newRow("markup that UTF-7 hides")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-7\"?>+ADw-!DOCTYPE r+AD4-<r a=\"\"/>")
            << QString() << u"dichiarazione DOCTYPE non ammessa"_s;
        QTest::newRow("an encoding Qt cannot decode")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-nessuna\"?><r a=\"\"/>") << QString()
            << codifica;
        // An unquoted encoding is refused.
        QTest::newRow("an encoding that is no value")
            << QByteArray("<?xml version=\"1.0\" encoding=UTF-8?><r a=\"\"/>") << QString() << codifica;
        // A little-endian UTF-16 mark contradicts the UTF-8 declaration, so it is refused.
        QTest::newRow("a declaration against the byte order mark")
            << utf16(u"<?xml version='1.0' encoding='UTF-8'?><r a=''/>") << QString() << codifica;
        // A lone E8 byte begins no valid UTF-8 sequence, so the text is refused.
        QTest::newRow("bytes that are no UTF-8") << QByteArray("<r a=\"\xe8\"/>") << QString()
                                                 << u"caratteri non validi nella codifica del testo"_s;
    }
    void eachEncodingQtsReaderTakesIsReadAsItReadsIt()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, valore);
        QFETCH(QString, ostacolo);
        const TestoXml letto = testoXml(xml);
        QCOMPARE(letto.ostacolo, ostacolo);
        // The reader is compared only for accepted texts, on both the decoded characters and the
        // original bytes.
        if (ostacolo.isEmpty()) {
            // The characters given to the reader are those it reads in the bytes.
            QCOMPARE(valoreLetto(QXmlStreamReader(letto.testo)), valore);
            QCOMPARE(valoreLetto(QXmlStreamReader(xml)), valore);
        }
    }

    // Attributes are added to the wsdl:types tag: at the limit the export succeeds with three
    // registry calls, one past it stops after the description fetch with a critical box.
    void anElementOfMoreAttributesThanAnyRealOneMakesTheDescriptionUnusable_data()
    {
        QTest::addColumn<QByteArray>("attributo");
        QTest::addColumn<QByteArray>("valore");
        QTest::addColumn<int>("quanti");
        QTest::addColumn<QString>("messaggio");
        const QString troppi =
            u"Descrizione del servizio non leggibile: un elemento con più di 128 attributi"_s;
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
        // Exactly one wsdl:types tag, so the attributes land on a single element.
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

    // A description of exactly the limit is accepted; one byte more is refused as too large.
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
        // Matches the 4 MB limit the refusal message names.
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
        // On success each of the three course documents made one registry call.
        if (oltre == 0)
            QCOMPARE(banco.registro->calls(), 3);
        else
            banco.soloLaDescrizioneRichiesta();
    }
};

QTEST_GUILESS_MAIN(TestDescrizioneServizio)
#include "tst_DescrizioneServizio.moc"
