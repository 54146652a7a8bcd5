#pragma once

#include "transmission/SoapClient.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace kx {

/** What a client takes from a service description: where the calls go and how each is written. */
struct DescrizioneServizio
{
    QString endpoint;
    /** By operation name. */
    QHash<QString, SoapClient::Operation> operazioni;
};

/**
 * Reads the WSDL 1.1 description of a document/literal SOAP 1.1 service: the address of its first
 * SOAP port and, per operation of its SOAP binding, the soapAction, the element of its input message
 * and that element's first child, the parameter. The element may declare its type inline or name a
 * complexType declared in the description's schemas, as most toolkits write it; qualified names are
 * resolved through the namespaces declared where they stand, whatever their prefixes. Throws
 * RoutineError (-2147467259) when the text is not XML, holds what Qt's reader must not be given
 * (testoXml), names no address, or when the address or a soapAction, which go into the
 * request's headers, holds a line end or another control character.
 */
DescrizioneServizio leggiDescrizioneServizio(const QByteArray &xml);

} // namespace kx
