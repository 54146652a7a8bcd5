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

/** A description of tests/data/transmission/descrizioni, "%LOCATION%" still in it. */
QByteArray descrizione(const QString &nome)
{
    QFile file(QStringLiteral(KX_TEST_DATA "/transmission/descrizioni/") + nome);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("description fixture missing");
    return file.readAll();
}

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
        BancoZelto banco;
        withoutEnvironmentProxies();
        FakeServer server;
        const std::shared_ptr<FakeCourseRegistry> registro = installCourseRegistry(server);
        registro->describeAs(descrizione(file), parameterNamespace);
        banco.test.context().trasmissione().ServizioVordan =
            server.url(QString::fromLatin1(CourseRegistryPath));

        banco.test.prompt.expect(u"Operazione eseguita correttamente."_s);
        QCOMPARE(InviaPercorsiVordan(banco.test.context(), {}, {}, [](int) {}), 0);

        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(registro->documents(), (QStringList{BancoZelto::golden(u"corso-A00123005.xml"_s),
                                                     BancoZelto::golden(u"corso-A00123007.xml"_s),
                                                     BancoZelto::golden(u"corso-A001231234.xml"_s)}));
    }
};

QTEST_GUILESS_MAIN(TestDescrizioneServizio)
#include "tst_DescrizioneServizio.moc"
