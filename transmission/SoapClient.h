#pragma once

#include "core/net/HttpTransfer.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QXmlStreamReader>
#include <memory>
#include <optional>
#include <vector>

namespace kx {

/** The number of a failure to reach the service at all: the caller then suggests a proxy. */
inline constexpr int ErroreConnessioneServizio = 5406;

/**
 * A SOAP 1.1 client (document/literal) over HttpTransfer, for services whose operations take one
 * text argument. It reads the service description once, then calls operations by name, each call on a
 * connection of its own so that none is ever sent twice. Every wait processes events, so the windows
 * repaint. A failure throws RoutineError: 5406 when no connection can be made (host not found,
 * refused, time-out before connecting, proxy unreachable, a proxy that refuses or fails the request),
 * otherwise -2147467259 with the fault's text, the HTTP status, a service that stopped answering, or
 * why the description or the reply cannot be read.
 */
class SoapClient
{
public:
    /** `base` gives the time-outs and the authorities; the proxy comes from the properties. */
    explicit SoapClient(TransferSettings base = {});
    ~SoapClient();
    SoapClient(const SoapClient &) = delete;
    SoapClient &operator=(const SoapClient &) = delete;

    /**
     * Reads the description at `descriptionUrl` ("...?WSDL"): the endpoint, the target namespace and,
     * per operation, its soapAction and its parameter's element. A description longer than the
     * transfer keeps in memory (memoryReplyBytes) is refused as too large.
     */
    void initialise(const QString &descriptionUrl);

    /**
     * Sets a connector property: "ProxyServer" (host), "ProxyPort" (text, may be empty) and "UseProxy"
     * (true routes every later request through that proxy; without it the environment's proxy applies).
     * Another name fails with 3265.
     */
    void setProperty(const QString &name, const QVariant &value);

    /** Calls the operation with its one text argument and returns the result's text. */
    QString call(const QString &operation, const QString &argument);

    /** The endpoint read from the description. */
    const QString &endpoint() const { return m_endpoint; }

    /** One operation of the description. */
    struct Operation
    {
        QString soapAction;
        QString element;
        QString elementNamespace;
        /** The parameters' elements are in the element's namespace (elementFormDefault="qualified"). */
        bool qualified = true;
        QString parameter;
    };

private:
    /** Runs one request and returns the reply's status and body; a transfer error throws. */
    std::pair<int, QByteArray> transfer(const QString &url, const QByteArray *body,
                                        const QByteArray &headers);
    TransferSettings settings() const;

    TransferSettings m_base;
    std::unique_ptr<HttpTransfer> m_http;
    QString m_proxyInUso;
    QString m_proxyServer;
    QString m_proxyPort;
    bool m_useProxy = false;
    QString m_endpoint;
    QHash<QString, Operation> m_operations;
};

/** Text for XML element content: "&", "<", ">" as entities and CR as a reference, so that it survives. */
QString testoElementoXml(const QString &text);

/**
 * The most attributes, namespace declarations included, that an element of a description or a reply
 * may carry, and the most namespaces a reply may have declared around an element. Toolkits that
 * declare their whole namespace table everywhere put up to 40 declarations on each envelope and 49
 * attributes on a description's root; this is well over twice that. Qt's reader compares each
 * attribute of an element with the earlier ones: at this bound the dearest text, elements of
 * one-letter attributes, costs 4 times the instructions of a well-formed text of the same size as a
 * reply, 3.2 times as a description, and a 4 MB reply of it is read in well under a second
 * (bench_descrizione). Declarations in scope add nothing: prefixes are found by hash
 * (NamespaceDichiarati).
 */
inline constexpr int AttributiMassimiXml = 128;

/**
 * The namespaces declared around the element a QXmlStreamReader has just started, for a reader whose
 * namespace processing is off: Qt's own walks every declaration in scope for each name and compares
 * the namespaces of every two attributes of one name, this one finds a prefix by hash.
 */
class NamespaceDichiarati
{
public:
    /**
     * Takes in the declarations of the element the reader has just started and returns its namespace;
     * nullopt, with the reader's error raised, when its name or an attribute's has a prefix not declared.
     */
    std::optional<QString> apri(QXmlStreamReader &reader);
    /** Forgets the declarations of the element that ends. */
    void chiudi();
    /** The namespace the prefix stands for where the reader is; nullopt when it is not declared. */
    std::optional<QString> namespaceDi(QStringView prefisso) const;
    /** How many elements are open. */
    qsizetype profondita() const { return qsizetype(m_prefissi.size()); }
    /** How many namespaces the open elements declare. */
    qsizetype dichiarati() const { return m_dichiarati; }

private:
    /** Per prefix, the namespaces declared for it by the open elements, the innermost last. */
    QHash<QString, QStringList> m_namespaces;
    /** Per open element, the prefixes it declares. */
    std::vector<QStringList> m_prefissi;
    qsizetype m_dichiarati = 0;
};

/** A text as Qt's XML reader is to be given it. */
struct TestoXml
{
    /**
     * Its characters, decoded once as the reader would decode its bytes; the reader is given these,
     * so that it reads what was looked at. When the encoding is refused, as much as could be decoded.
     */
    QString testo;
    /** Why the reader must not be given it; empty when it may. */
    QString ostacolo;
};

/**
 * Decodes the bytes as Qt's reader does (a byte order mark or '<' in UTF-16 or UTF-32, which an XML
 * declaration may only confirm; otherwise the encoding the declaration names, any Qt can decode,
 * UTF-8 when it names none) and looks at the characters once for what the reader must not be given:
 * an encoding Qt cannot decode, bytes that do not decode, a DOCTYPE, whose declarations give elements
 * attributes and markup that no tag shows, an element with more than AttributiMassimiXml attributes
 * or with more than two of one local name. Where the text runs into a comment, a value or a tag never
 * closed, Qt's reader stops there too.
 */
TestoXml testoXml(QByteArrayView xml);

} // namespace kx
