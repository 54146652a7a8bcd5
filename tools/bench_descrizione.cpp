// Timings of the service description reader and of the SOAP client's reading of a reply.
//
// leggi: descriptions whose qualified names stand deep: `nested` wrapper elements, each declaring a
// prefix of its own when `declaring`, inside the innermost one `references` messages each naming its
// element by a prefix declared on the root, then the one operation the export calls. The cases: 80,000
// nested elements with 80,000 references (8 MB), the same with a declaration on every nested element
// (9 MB), 40,000 with 40,000 (4 MB, the most a description may weigh) and 4 MB of references without
// nesting.
//
// leggiForma and rispondi: a description, and a reply of the service read by SoapClient::call from a
// fake registry on this machine, of 1 and 4 MB in each shape (forma): 0 well-formed (messages, as
// above; in a reply, in its SOAP header), 1 one element with very many attributes, 2 one element
// declaring very many prefixes around messages, 3 and 4 elements that each carry as many attributes,
// or declare as many prefixes, as an element may, 5 messages inside elements nested 58 deep that each
// declare as many prefixes as an element may, 6 messages inside as many declarations as a reply may
// have around an element, 7 elements that each carry as many attributes as an element may, of names
// one letter long, 8 messages inside elements nested 31 deep that together declare as many prefixes
// as a reply may have around an element, each as long as the prefix the messages look up, 9 elements
// that each carry an attribute of one name in each of as many namespaces as may be declared around
// them, by prefixes one letter long, namespaces of 1,000 characters that differ in their last. The
// counter "rifiutata" tells whether the text was refused.
//
// Under callgrind, --benchmark_filter picks one case; the instructions of the reading alone are those
// collected in leggiDescrizioneServizio (leggiForma) or SoapClient::call (rispondi).
#include "FakeCourseRegistry.h"
#include "FakeServer.h"
#include "FakeServerServices.h"
#include "core/services/RoutineError.h"
#include "transmission/DescrizioneServizio.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

const QByteArray Apertura = R"(<?xml version="1.0" encoding="utf-8"?>
<wsdl:definitions xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/" xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/" xmlns:s="http://www.w3.org/2001/XMLSchema" xmlns:tns="urn:banco" targetNamespace="urn:banco">
<wsdl:types><s:schema elementFormDefault="qualified" targetNamespace="urn:banco"><s:element name="Operazione"><s:complexType><s:sequence><s:element name="documento" type="s:string"/></s:sequence></s:complexType></s:element></s:schema></wsdl:types>
)";

const QByteArray Chiusura = R"(
<wsdl:message name="Richiesta"><wsdl:part name="parameters" element="tns:Operazione"/></wsdl:message>
<wsdl:portType name="Porta"><wsdl:operation name="Operazione"><wsdl:input message="tns:Richiesta"/></wsdl:operation></wsdl:portType>
<wsdl:binding name="Legame" type="tns:Porta"><soap:binding transport="http://schemas.xmlsoap.org/soap/http"/>
<wsdl:operation name="Operazione"><soap:operation soapAction="urn:banco/Operazione" style="document"/><wsdl:input><soap:body use="literal"/></wsdl:input></wsdl:operation></wsdl:binding>
<wsdl:service name="Servizio"><wsdl:port name="Legame" binding="tns:Legame"><soap:address location="http://servizio.example/banco.asmx"/></wsdl:port></wsdl:service>
</wsdl:definitions>
)";

QByteArray messaggio(int i)
{
    const QByteArray n = QByteArray::number(i);
    return "<wsdl:message name=\"m" + n + "\"><wsdl:part name=\"p\" element=\"tns:e" + n +
           "\"/></wsdl:message>\n";
}

QByteArray descrizione(int nested, int references, bool declaring)
{
    QByteArray xml = Apertura;
    xml += QByteArray("<x:n xmlns:x=\"urn:altro\">").repeated(qMin(nested, 1));
    for (int i = 1; i < nested; ++i)
        xml += declaring ? "<x:n xmlns:p" + QByteArray::number(i) + "=\"urn:p\">" : QByteArray("<x:n>");
    for (int i = 0; i < references; ++i)
        xml += messaggio(i);
    xml += QByteArray("</x:n>").repeated(nested);
    return xml + Chiusura;
}

void verificaOperazione(const DescrizioneServizio &letta)
{
    // A reader that misread the description would time something else.
    if (letta.operazioni.value(u"Operazione"_s).parameter != u"documento") {
        std::fprintf(stderr, "the description was misread\n");
        std::abort();
    }
}

void leggi(benchmark::State &state)
{
    const QByteArray xml = descrizione(int(state.range(0)), int(state.range(1)), state.range(2) != 0);
    verificaOperazione(leggiDescrizioneServizio(xml));
    for (auto _ : state)
        benchmark::DoNotOptimize(leggiDescrizioneServizio(xml));
    state.counters["MB"] = double(xml.size()) / 1e6;
}

enum Forma
{
    BenFormata,
    MoltiAttributi,
    MoltiPrefissi,
    AttributiAlLimite,
    PrefissiAlLimite,
    Annidati,
    DichiarazioniAttorno,
    AttributiDiUnaLettera,
    AnnidatiAlLimite,
    StessoNome
};

/**
 * The `numero`th of AttributiMassimiXml names one letter long: the ASCII letters, then the Latin-1
 * ones and those after them, two bytes each in UTF-8.
 */
QByteArray lettera(int numero)
{
    constexpr int Ascii = 26;
    if (numero < 2 * Ascii)
        return QByteArray(1, char(numero < Ascii ? 'a' + numero : 'A' + numero - Ascii));
    char16_t c = u'\u00c0' + char16_t(numero - 2 * Ascii);
    // Past the two signs among them.
    if (c >= u'\u00d7')
        ++c;
    if (c >= u'\u00f7')
        ++c;
    return QString(QChar(c)).toUtf8();
}

/** An attribute, or a prefix's declaration, named by a number written in `cifre` digits. */
QByteArray attributo(Forma forma, int numero, qsizetype cifre)
{
    const QByteArray nome = QByteArray::number(numero).rightJustified(cifre, '0');
    if (forma == MoltiAttributi || forma == AttributiAlLimite)
        return " a" + nome + "=\"\"";
    return " xmlns:p" + nome + "=\"urn:p\"";
}

/**
 * Markup of the shape, of `dimensione` bytes or a little more, its prefix x declared on it. The
 * messages name their elements by prefixes declared outside it, which a reader with namespace
 * processing looks for past every declaration inside.
 */
QByteArray corpo(Forma forma, qsizetype dimensione)
{
    QByteArray xml;
    const auto messaggi = [&xml, dimensione] {
        for (int i = 0; xml.size() < dimensione; ++i)
            xml += messaggio(i);
    };
    // The element again and again inside x:n, opened as given.
    const auto ripetuto = [&xml, dimensione](const QByteArray &apertura, const QByteArray &elemento) {
        xml = apertura;
        while (xml.size() < dimensione)
            xml += elemento;
        xml += "</x:n>";
    };
    switch (forma) {
    case BenFormata:
        messaggi();
        break;
    case MoltiAttributi:
        // Names of one length: each comparison of two goes to their last character.
        xml = "<x:n xmlns:x=\"urn:altro\"";
        for (int i = 0; xml.size() < dimensione; ++i)
            xml += attributo(forma, i, 7);
        xml += "/>";
        break;
    case MoltiPrefissi:
        xml = "<x:n xmlns:x=\"urn:altro\"";
        for (int i = 0; xml.size() < dimensione / 2; ++i)
            xml += attributo(forma, i, 7);
        xml += '>';
        messaggi();
        xml += "</x:n>";
        break;
    case Annidati: {
        // With the envelope, its header, x:n and a message and its part, 63 deep: a reply may be 64.
        constexpr int Livelli = 58;
        xml = "<x:n xmlns:x=\"urn:altro\">";
        for (int livello = 0; livello < Livelli; ++livello) {
            xml += "<x:d";
            for (int i = 0; i < AttributiMassimiXml; ++i)
                xml += attributo(forma, livello * AttributiMassimiXml + i, 4);
            xml += '>';
        }
        messaggi();
        xml += QByteArray("</x:d>").repeated(Livelli) + "</x:n>";
        break;
    }
    case DichiarazioniAttorno:
        // With the three of a reply's envelope.
        xml = "<x:n xmlns:x=\"urn:altro\"";
        for (int i = 0; i < AttributiMassimiXml - 4; ++i)
            xml += attributo(PrefissiAlLimite, i, 2);
        xml += '>';
        messaggi();
        xml += "</x:n>";
        break;
    case AnnidatiAlLimite: {
        // With the three of a reply's envelope and x, as many as may be; prefixes as long as "wsdl", which
        // each message's elements look up past them all.
        constexpr int Livelli = 31;
        constexpr int PerLivello = (AttributiMassimiXml - 4) / Livelli;
        static_assert(PerLivello * Livelli == AttributiMassimiXml - 4);
        xml = "<x:n xmlns:x=\"urn:altro\">";
        for (int livello = 0; livello < Livelli; ++livello) {
            xml += "<x:d";
            for (int i = 0; i < PerLivello; ++i)
                xml += " xmlns:w" + QByteArray::number(livello * PerLivello + i).rightJustified(3, '0') +
                       "=\"urn:p\"";
            xml += '>';
        }
        messaggi();
        xml += QByteArray("</x:d>").repeated(Livelli) + "</x:n>";
        break;
    }
    case StessoNome: {
        // With the three of a reply's envelope and x, as many as may be; not x itself.
        constexpr int Namespace = AttributiMassimiXml - 4;
        const QByteArray comune(1000, 'u');
        xml = "<x:n xmlns:x=\"urn:altro\"";
        QByteArray elemento = "<x:n";
        for (int i = 0, n = 0; i < Namespace; ++n) {
            const QByteArray prefisso = lettera(n);
            if (prefisso == "x")
                continue;
            xml += " xmlns:" + prefisso + "=\"urn:" + comune +
                   QByteArray::number(i++).rightJustified(3, '0') + '"';
            elemento += ' ' + prefisso + ":a=\"\"";
        }
        ripetuto(xml + '>', elemento + "/>");
        break;
    }
    case AttributiDiUnaLettera: {
        QByteArray elemento = "<x:n";
        for (int i = 0; i < AttributiMassimiXml; ++i)
            elemento += ' ' + lettera(i) + "=\"\"";
        ripetuto("<x:n xmlns:x=\"urn:altro\">", elemento + "/>");
        break;
    }
    case AttributiAlLimite:
    case PrefissiAlLimite: {
        const qsizetype cifre = QByteArray::number(AttributiMassimiXml - 1).size();
        QByteArray elemento = "<x:n";
        for (int i = 0; i < AttributiMassimiXml; ++i)
            elemento += attributo(forma, i, cifre);
        ripetuto("<x:n xmlns:x=\"urn:altro\">", elemento + "/>");
        break;
    }
    }
    return xml;
}

/** The description of the shape, of about `dimensione` bytes. */
QByteArray descrizioneInForma(Forma forma, qsizetype dimensione)
{
    return Apertura + corpo(forma, dimensione - Apertura.size() - Chiusura.size()) + Chiusura;
}

/** A reply of the service, the markup of the shape in its SOAP header, of about `dimensione` bytes. */
QByteArray rispostaInForma(Forma forma, qsizetype dimensione)
{
    const QByteArray apertura =
        R"(<?xml version="1.0" encoding="utf-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/" xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/" xmlns:tns="urn:banco"><soap:Header>)";
    const QByteArray chiusura =
        R"(</soap:Header><soap:Body><AggiornaPercorsiVordanResponse xmlns="http://tempuri.org/"><AggiornaPercorsiVordanResult>OK</AggiornaPercorsiVordanResult></AggiornaPercorsiVordanResponse></soap:Body></soap:Envelope>)";
    return apertura + corpo(forma, dimensione - apertura.size() - chiusura.size()) + chiusura;
}

void leggiForma(benchmark::State &state)
{
    const QByteArray xml = descrizioneInForma(Forma(state.range(0)), state.range(1));
    bool rifiutata = false;
    for (auto _ : state) {
        try {
            verificaOperazione(leggiDescrizioneServizio(xml));
        } catch (const RoutineError &) {
            rifiutata = true;
        }
    }
    state.counters["MB"] = double(xml.size()) / 1e6;
    state.counters["rifiutata"] = rifiutata;
}

void rispondi(benchmark::State &state)
{
    const QByteArray xml = rispostaInForma(Forma(state.range(0)), state.range(1));
    FakeServer server;
    const std::shared_ptr<FakeCourseRegistry> registro = installCourseRegistry(server);
    server.route(CourseRegistryPath, [registro, xml](const RecordedRequest &richiesta) {
        ScriptedReply risposta = registro->answer(richiesta);
        if (richiesta.method() == "POST")
            risposta.body = xml;
        return risposta;
    });
    SoapClient client;
    client.initialise(server.url(QString::fromLatin1(CourseRegistryPath)) + u"?WSDL"_s);
    bool rifiutata = false;
    for (auto _ : state) {
        try {
            if (client.call(u"AggiornaPercorsiVordan"_s, u"documento"_s) != u"OK") {
                std::fprintf(stderr, "the reply was misread\n");
                std::abort();
            }
        } catch (const RoutineError &) {
            rifiutata = true;
        }
    }
    state.counters["MB"] = double(xml.size()) / 1e6;
    state.counters["rifiutata"] = rifiutata;
}

void forme(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgNames({"forma", "byte"})->Unit(benchmark::kMillisecond);
    for (const int dimensione : {1'000'000, 4'000'000})
        for (const Forma forma :
             {BenFormata, MoltiAttributi, MoltiPrefissi, AttributiAlLimite, PrefissiAlLimite, Annidati,
              DichiarazioniAttorno, AttributiDiUnaLettera, AnnidatiAlLimite, StessoNome})
            benchmark->Args({forma, dimensione});
}

} // namespace

BENCHMARK(leggi)
    ->ArgNames({"annidati", "riferimenti", "dichiarazioni"})
    ->Args({80000, 80000, 0})
    ->Args({80000, 80000, 1})
    ->Args({40000, 40000, 0})
    ->Args({0, 45000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(leggiForma)->Apply(forme);
BENCHMARK(rispondi)->Apply(forme);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    withoutEnvironmentProxies();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
