/*
 * Checks excludedFromProxy, which takes a host name or address and a no-proxy list and answers
 * whether that host bypasses the proxy. The data function gives each case as a row of host, list
 * and expected answer, and the test function compares the result with that answer row by row. The
 * rows cover the wildcard, domain suffixes, letter case, separators, names in Unicode and in
 * punycode, and IPv4 and IPv6 addresses and ranges.
 */
#include "core/net/ProxyChoice.h"

#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace kx;

class tst_ProxyChoice : public QObject
{
    Q_OBJECT

private slots:
    void noProxyFollowsLibcurlsRules_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QByteArray>("noProxy");
        QTest::addColumn<bool>("excluded");

        // Each row as curl --noproxy takes it (curl 7.88), but the IPv6 ranges, which it misses.
        QTest::newRow("nothing") << u"regione.example"_s << QByteArray() << false;
        QTest::newRow("the whole list *") << u"regione.example"_s << QByteArray("*") << true;
        // A lone * excludes every host only when it is the whole list; here the list holds foo and
        // *, so the host still goes through the proxy.
        QTest::newRow("* inside a list is no wildcard")
            << u"regione.example"_s << QByteArray("foo,*") << false;
        QTest::newRow("the name") << u"regione.example"_s << QByteArray("regione.example") << true;
        QTest::newRow("a domain") << u"www.regione.example"_s << QByteArray("regione.example") << true;
        QTest::newRow("a domain with its dot")
            << u"regione.example"_s << QByteArray(".regione.example") << true;
        // An entry matches the host itself or any name that ends in a dot followed by the entry,
        // so example covers regione.example.
        QTest::newRow("a top-level domain") << u"regione.example"_s << QByteArray("example") << true;
        // altraregione.example ends with regione.example but not right after a dot, so it is not
        // excluded.
        QTest::newRow("only at a dot") << u"altraregione.example"_s << QByteArray("regione.example") << false;
        // Letters are compared regardless of case, and a trailing dot on either side is dropped
        // before the comparison.
        QTest::newRow("case and trailing dots")
            << u"www.regione.example."_s << QByteArray("REGIONE.EXAMPLE.") << true;
        QTest::newRow("blanks and commas")
            << u"regione.example"_s << QByteArray("foo bar, regione.example") << true;
        // Names compared in their ASCII form: Qt gives the host of some domains in Unicode.
        QTest::newRow("an entry in punycode, the host as Qt gives it")
            << QUrl(u"http://xn--bcher-kva.de/"_s).host() << QByteArray("xn--bcher-kva.de") << true;
        QTest::newRow("an entry in Unicode, the host in punycode")
            << u"xn--bcher-kva.de"_s << QByteArray("bücher.de") << true;
        QTest::newRow("a domain in punycode, a host under it in Unicode")
            << u"www.bücher.de"_s << QByteArray(".xn--bcher-kva.de") << true;
        QTest::newRow("a domain in Unicode, a host under it in punycode")
            << u"www.xn--bcher-kva.de"_s << QByteArray("BÜCHER.DE.") << true;
        // The two names differ only in the last letters of their punycode, so they are different
        // hosts and must not match.
        QTest::newRow("another name in punycode")
            << u"bücher.de"_s << QByteArray("xn--bcher-lva.de") << false;
        QTest::newRow("an IPv4 range") << u"127.0.0.1"_s << QByteArray("127.0.0.0/8") << true;
        // A CIDR entry applies only to hosts written as addresses; a name is never resolved to
        // test it against the range.
        QTest::newRow("a name is never an address") << u"localhost"_s << QByteArray("127.0.0.0/8") << false;
        QTest::newRow("a 16-bit range") << u"192.168.10.20"_s << QByteArray("192.168.0.0/16") << true;
        QTest::newRow("outside the range") << u"192.169.10.20"_s << QByteArray("192.168.0.0/16") << false;
        QTest::newRow("an IPv4 address") << u"192.168.1.7"_s << QByteArray("192.168.1.7") << true;
        QTest::newRow("an address is matched whole") << u"127.0.0.10"_s << QByteArray("127.0.0.1") << false;
        QTest::newRow("/32") << u"192.168.1.7"_s << QByteArray("192.168.1.7/32") << true;
        QTest::newRow("/0 is the address alone") << u"192.168.1.8"_s << QByteArray("192.168.1.7/0") << false;
        // A prefix above 32 bits makes the entry match nothing, not even the network address.
        QTest::newRow("a prefix too long") << u"10.0.0.1"_s << QByteArray("10.0.0.0/33") << false;
        QTest::newRow("an IPv6 address") << u"::1"_s << QByteArray("::1") << true;
        // Brackets around an IPv6 host are removed, but an entry written in brackets is not read
        // as an address.
        QTest::newRow("an IPv6 address in brackets") << u"[::1]"_s << QByteArray("::1") << true;
        QTest::newRow("brackets in the list") << u"::1"_s << QByteArray("[::1]") << false;
        // An IPv4-mapped IPv6 address and the plain IPv4 address are kept apart, in both
        // directions.
        QTest::newRow("no IPv4 entry for an IPv6 host")
            << u"::ffff:127.0.0.1"_s << QByteArray("127.0.0.1") << false;
        QTest::newRow("no IPv6 entry for an IPv4 host")
            << u"127.0.0.1"_s << QByteArray("::ffff:127.0.0.1") << false;
        QTest::newRow("an IPv6 range") << u"fd12:3456::1"_s << QByteArray("fd00::/8") << true;
        QTest::newRow("outside an IPv6 range") << u"fe80::1"_s << QByteArray("fd00::/8") << false;
        // db8 and db9 differ only in the last bit of the second group, which is bit 32, so a /31
        // covers both; dba differs in bit 31 and falls outside.
        QTest::newRow("an IPv6 range inside a byte")
            << u"2001:db9::1"_s << QByteArray("2001:db8::/31") << true;
        QTest::newRow("outside it") << u"2001:dba::1"_s << QByteArray("2001:db8::/31") << false;
    }

    void noProxyFollowsLibcurlsRules()
    {
        QFETCH(QString, host);
        QFETCH(QByteArray, noProxy);
        QFETCH(bool, excluded);
        QCOMPARE(excludedFromProxy(host, noProxy), excluded);
    }
};

QTEST_GUILESS_MAIN(tst_ProxyChoice)
#include "tst_ProxyChoice.moc"
