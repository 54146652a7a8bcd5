// Timings of the service description reader against descriptions whose qualified names stand deep:
// `nested` wrapper elements, each declaring a prefix of its own when `declaring`, inside the innermost
// one `references` messages each naming its element by a prefix declared on the root, then the one
// operation the export calls. The cases: 80,000 nested elements with 80,000 references (8 MB), the
// same with a declaration on every nested element (9 MB), 40,000 with 40,000 (4 MB, the most a
// description may weigh) and 4 MB of references without nesting. Under callgrind,
// --benchmark_filter picks one case.
#include "transmission/DescrizioneServizio.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

QByteArray descrizione(int nested, int references, bool declaring)
{
    QByteArray xml = R"(<?xml version="1.0" encoding="utf-8"?>
<wsdl:definitions xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/" xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/" xmlns:s="http://www.w3.org/2001/XMLSchema" xmlns:tns="urn:banco" targetNamespace="urn:banco">
<wsdl:types><s:schema elementFormDefault="qualified" targetNamespace="urn:banco"><s:element name="Operazione"><s:complexType><s:sequence><s:element name="documento" type="s:string"/></s:sequence></s:complexType></s:element></s:schema></wsdl:types>
)";
    xml += QByteArray("<x:n xmlns:x=\"urn:altro\">").repeated(qMin(nested, 1));
    for (int i = 1; i < nested; ++i)
        xml += declaring ? "<x:n xmlns:p" + QByteArray::number(i) + "=\"urn:p\">" : QByteArray("<x:n>");
    for (int i = 0; i < references; ++i) {
        const QByteArray n = QByteArray::number(i);
        xml += "<wsdl:message name=\"m" + n + "\"><wsdl:part name=\"p\" element=\"tns:e" + n +
               "\"/></wsdl:message>\n";
    }
    xml += QByteArray("</x:n>").repeated(nested);
    xml += R"(
<wsdl:message name="Richiesta"><wsdl:part name="parameters" element="tns:Operazione"/></wsdl:message>
<wsdl:portType name="Porta"><wsdl:operation name="Operazione"><wsdl:input message="tns:Richiesta"/></wsdl:operation></wsdl:portType>
<wsdl:binding name="Legame" type="tns:Porta"><soap:binding transport="http://schemas.xmlsoap.org/soap/http"/>
<wsdl:operation name="Operazione"><soap:operation soapAction="urn:banco/Operazione" style="document"/><wsdl:input><soap:body use="literal"/></wsdl:input></wsdl:operation></wsdl:binding>
<wsdl:service name="Servizio"><wsdl:port name="Legame" binding="tns:Legame"><soap:address location="http://servizio.example/banco.asmx"/></wsdl:port></wsdl:service>
</wsdl:definitions>
)";
    return xml;
}

void leggi(benchmark::State &state)
{
    const QByteArray xml = descrizione(int(state.range(0)), int(state.range(1)), state.range(2) != 0);
    // A reader that misread the description would time something else.
    if (leggiDescrizioneServizio(xml).operazioni.value(u"Operazione"_s).parameter != u"documento") {
        std::fprintf(stderr, "the description was misread\n");
        std::abort();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(leggiDescrizioneServizio(xml));
    state.counters["MB"] = double(xml.size()) / 1e6;
}

} // namespace

BENCHMARK(leggi)
    ->ArgNames({"annidati", "riferimenti", "dichiarazioni"})
    ->Args({80000, 80000, 0})
    ->Args({80000, 80000, 1})
    ->Args({40000, 40000, 0})
    ->Args({0, 45000, 0})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
