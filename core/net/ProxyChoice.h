#pragma once

#include <QByteArrayView>
#include <QString>

class QUrl;

// Which proxy a request goes through, by the rules libcurl applies to the environment.
namespace kx {

/**
 * True when `noProxy`, a no_proxy list, keeps the host away from the proxy, by libcurl's rules: the
 * whole list "*"; names matched whole or as a domain suffix ("regione.example" and ".regione.example"
 * both cover www.regione.example), without regard to case or a trailing dot, both in their ASCII form
 * (an entry in punycode covers a host that Qt gives in Unicode, and the reverse); IPv4 and IPv6 addresses
 * matched whole or by a CIDR range ("192.168.0.0/16", "fd00::/8"), never a name by an address. Entries
 * are separated by commas or blanks.
 */
bool excludedFromProxy(const QString &host, QByteArrayView noProxy);

/**
 * The proxy of the environment for the address (https_proxy or http_proxy, then all_proxy), or empty
 * when there is none or no_proxy (else NO_PROXY; an empty one counts as unset) keeps the host away.
 */
QString environmentProxy(const QUrl &url);

/** The proxy as the user may see it: host and port, without any credential. */
QString proxyName(const QString &proxy);

} // namespace kx
