#include "core/net/ProxyChoice.h"

#include <QUrl>
#include <arpa/inet.h>
#include <array>
#include <cstdlib>

namespace kx {

namespace {

/** The bytes of an address of the family, read as strictly as libcurl reads it; empty when it is none. */
QByteArray addressBytes(const QByteArray &text, int family)
{
    std::array<unsigned char, sizeof(in6_addr)> bytes{};
    if (inet_pton(family, text.constData(), bytes.data()) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char *>(bytes.data()),
                      family == AF_INET ? qsizetype(sizeof(in_addr)) : qsizetype(sizeof(in6_addr)));
}

/** The address lies in the entry's range ("a/bits"); a missing or 0 prefix means the whole address. */
bool inRange(const QByteArray &address, int family, const QByteArray &entry)
{
    const qsizetype slash = entry.indexOf('/');
    const QByteArray network = addressBytes(slash < 0 ? entry : entry.left(slash), family);
    if (network.isEmpty())
        return false;
    const int width = int(address.size()) * 8;
    // Read as libcurl reads it: the leading digits, none giving 0.
    const long bits = slash < 0 ? 0 : std::strtol(entry.constData() + slash + 1, nullptr, 10);
    if (bits < 0 || bits > width)
        return false;
    const int prefix = bits == 0 ? width : int(bits);
    const int wholeBytes = prefix / 8;
    if (address.left(wholeBytes) != network.left(wholeBytes))
        return false;
    const int restBits = prefix % 8;
    const auto mask = static_cast<unsigned char>(0xff << (8 - restBits));
    return restBits == 0 || ((address[wholeBytes] ^ network[wholeBytes]) & mask) == 0;
}

/** The name as libcurl compares it: Unicode labels in punycode; unchanged when it is no name. */
QByteArray asciiName(QByteArrayView name)
{
    const QByteArray ace = QUrl::toAce(QString::fromUtf8(name));
    return ace.isEmpty() ? name.toByteArray() : ace;
}

/** The host matches the entry as a whole name or as one of its domains, without regard to case. */
bool nameMatches(QByteArrayView name, QByteArrayView entryText)
{
    if (entryText.endsWith('.'))
        entryText.chop(1);
    if (entryText.startsWith('.'))
        entryText = entryText.sliced(1);
    const QByteArray entry = asciiName(entryText);
    if (entry.isEmpty() || entry.size() > name.size())
        return false;
    if (entry.size() < name.size() && name[name.size() - entry.size() - 1] != '.')
        return false;
    return name.last(entry.size()).compare(entry, Qt::CaseInsensitive) == 0;
}

} // namespace

bool excludedFromProxy(const QString &host, QByteArrayView noProxy)
{
    if (host.isEmpty() || noProxy.isEmpty())
        return false;
    if (noProxy == "*")
        return true;
    QByteArray name = host.toUtf8();
    if (name.startsWith('[') && name.endsWith(']'))
        name = name.mid(1, name.size() - 2);
    const int family = name.contains(':') ? AF_INET6 : AF_INET;
    const QByteArray address = addressBytes(name, family);
    if (address.isEmpty()) {
        if (name.endsWith('.'))
            name.chop(1);
        name = asciiName(name);
    }
    const auto separator = [](char c) { return c == ',' || c == ' ' || c == '\t'; };
    qsizetype at = 0;
    while (at < noProxy.size()) {
        while (at < noProxy.size() && separator(noProxy[at]))
            ++at;
        const qsizetype start = at;
        while (at < noProxy.size() && !separator(noProxy[at]))
            ++at;
        const QByteArrayView entry = noProxy.sliced(start, at - start);
        if (entry.isEmpty())
            continue;
        if (address.isEmpty() ? nameMatches(name, entry) : inRange(address, family, entry.toByteArray()))
            return true;
    }
    return false;
}

QString environmentProxy(const QUrl &url)
{
    // As libcurl reads them, an empty variable counts as unset.
    QByteArray noProxy = qgetenv("no_proxy");
    if (noProxy.isEmpty())
        noProxy = qgetenv("NO_PROXY");
    if (excludedFromProxy(url.host(), noProxy))
        return {};
    const QList<const char *> names =
        url.scheme() == u"https" ? QList<const char *>{"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}
                                 : QList<const char *>{"http_proxy", "all_proxy", "ALL_PROXY"};
    for (const char *name : names) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

QString proxyName(const QString &proxy)
{
    const QUrl url(proxy.contains(u"://") ? proxy : u"http://" + proxy);
    return url.port() > 0 ? url.host() + u':' + QString::number(url.port()) : url.host();
}

} // namespace kx
