/*
 * Tests CopiaDiRiserva, which copies the program's database into one of three rotating files,
 * backup.001 to backup.003. It leaves a single marker NNN.lst, holding a fixed text, to say which
 * copy was written last. Cartella builds a program folder whose database holds one application,
 * and each test renumbers it so numeroIn can tell which run wrote a copy. The slots check the
 * rotation, how markers are chosen, and that links under the marker or temporary copy name are
 * replaced rather than written through. They also check what a denied read, a folder named like
 * the marker and a broken database leave behind.
 */
#include "FixtureDatabase.h"
#include "OrdinaryUser.h"
#include "TestContext.h"
#include "core/state/InstallationState.h"
#include "mainwindow/CopiaDiRiserva.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

// The bytes every marker holds; the quotes and the CRLF are part of what readFile compares.
const QByteArray Marker = "\"ultimo backup\"\r\n";

/** A program folder with a database holding one application, numbered as given. */
struct Cartella
{
    TestContext test;
    // Declared after test so the folder exists when the fixture database is created in it.
    FixtureDatabase db{test.path(u"KX58TORVA.mdb"_s)};

    Cartella()
    {
        test.context().installazione().PercorsoDB = u"KX58TORVA.mdb"_s;
        // Application 1 by default; the rotation test renumbers before each run.
        numera(1);
    }
    // Empties Domande and inserts one row, so a copy holds exactly that number.
    void numera(int numDoma)
    {
        db.execute(u"DELETE FROM Domande"_s);
        db.insert(u"Domande"_s, {u"NumDoma"_s, u"GrupOpe"_s, u"Operatore"_s}, {{numDoma, u"A"_s, 12}});
    }
    QStringList markers() const
    {
        // Only marker files, sorted by name, so a comparison with a one-item list does not depend
        // on directory order.
        return QDir(test.folder()).entryList({u"*.lst"_s}, QDir::Files, QDir::Name);
    }
    /** The application number a copy holds: which run wrote it. */
    int numeroIn(const QString &copy) const
    {
        // Opens the copy, reads its single NumDoma and closes it again, so a later run can
        // overwrite that copy.
        Connection connection;
        connection.open(test.path(copy), Connection::Mode::Shared);
        const int numero = connection.scalar(u"SELECT NumDoma FROM Domande"_s).toInt();
        connection.close();
        return numero;
    }
};

} // namespace

class TestCopiaDiRiserva : public QObject
{
    Q_OBJECT

private slots:
    // Starting from 001.lst, the runs write backup.002, .003, .001 and .002. Run n holds
    // application 100+n, so the last run's copy holds 103, and exactly one marker names the copy
    // just written.
    void fourExitsRotateFromTheFirstMarker()
    {
        Cartella cartella;
        cartella.test.writeFile(u"001.lst"_s, Marker);
        const QStringList attese = {u"backup.002"_s, u"backup.003"_s, u"backup.001"_s, u"backup.002"_s};
        for (int run = 0; run < attese.size(); ++run) {
            cartella.numera(100 + run);
            CopiaDiRiserva(cartella.test.context());
            const QString copia = attese.at(run);
            // right(3) of "backup.002" is "002", the marker's stem.
            QCOMPARE(cartella.markers(), QStringList{copia.right(3) + u".lst"_s});
            QCOMPARE(cartella.test.readFile(copia.right(3) + u".lst"_s), Marker);
            QCOMPARE(cartella.numeroIn(copia), 100 + run);
        }
        // Written by the second run (101) and left untouched by the two runs after it.
        QCOMPARE(cartella.numeroIn(u"backup.003"_s), 101);
        QVERIFY(!QFile::exists(cartella.test.path(u"backup.002.tmp"_s)));
        QVERIFY(cartella.test.prompt.shown().isEmpty());
    }

    // 002.lst is made a link to a file outside the folder. The run must leave that file as it was
    // and put a plain marker in place of the link.
    void aLinkPlantedUnderTheNextMarkerIsReplacedNotWrittenThrough()
    {
        Cartella cartella;
        QTemporaryDir altrove;
        const QString bersaglio = altrove.filePath(u"importante.txt"_s);
        QFile file(bersaglio);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("da non toccare");
        file.close();
        cartella.test.writeFile(u"001.lst"_s, Marker);
        // QFile::link takes the target first and the link name second, and here the link name is
        // the next marker's name.
        QVERIFY(QFile::link(bersaglio, cartella.test.path(u"002.lst"_s)));

        CopiaDiRiserva(cartella.test.context());

        QVERIFY(cartella.test.prompt.shown().isEmpty());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("da non toccare"));
        QVERIFY(!QFileInfo(cartella.test.path(u"002.lst"_s)).isSymLink());
        QCOMPARE(cartella.test.readFile(u"002.lst"_s), Marker);
        QCOMPARE(cartella.numeroIn(u"backup.002"_s), 1);
    }

    // The same check with a link under backup.001.tmp, the name the copy passes through before
    // becoming backup.001. The outside file keeps its content, and the name is gone afterwards.
    void aLinkPlantedUnderTheCopysTemporaryNameIsNotWrittenThrough()
    {
        Cartella cartella;
        QTemporaryDir altrove;
        const QString bersaglio = altrove.filePath(u"importante.txt"_s);
        QFile file(bersaglio);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("da non toccare");
        file.close();
        QVERIFY(QFile::link(bersaglio, cartella.test.path(u"backup.001.tmp"_s)));

        CopiaDiRiserva(cartella.test.context());

        QVERIFY(cartella.test.prompt.shown().isEmpty());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("da non toccare"));
        QCOMPARE(cartella.numeroIn(u"backup.001"_s), 1);
        QVERIFY(!QFileInfo::exists(cartella.test.path(u"backup.001.tmp"_s)));
    }

    // With no marker, backup.001 is written. An unknown 004.lst is ignored and kept. 002.LST
    // counts despite its case and is replaced by 003.lst. With 001 and 003 present, the first by
    // name wins, so 002 is written and 001.lst removed. 003 wraps round to 001.
    void markersDecide_data()
    {
        QTest::addColumn<QStringList>("presenti");
        QTest::addColumn<QString>("copia");
        QTest::addColumn<QStringList>("dopo");
        QTest::newRow("none") << QStringList{} << u"backup.001"_s << QStringList{u"001.lst"_s};
        QTest::newRow("stray 004.lst")
            << QStringList{u"004.lst"_s} << u"backup.001"_s << QStringList{u"001.lst"_s, u"004.lst"_s};
        QTest::newRow("upper case") << QStringList{u"002.LST"_s} << u"backup.003"_s
                                    << QStringList{u"003.lst"_s};
        QTest::newRow("two markers, first by name")
            << QStringList{u"003.lst"_s, u"001.lst"_s} << u"backup.002"_s
            << QStringList{u"002.lst"_s, u"003.lst"_s};
        QTest::newRow("last of the three")
            << QStringList{u"003.lst"_s} << u"backup.001"_s << QStringList{u"001.lst"_s};
    }
    void markersDecide()
    {
        QFETCH(QStringList, presenti);
        QFETCH(QString, copia);
        QFETCH(QStringList, dopo);
        Cartella cartella;
        for (const QString &name : presenti)
            cartella.test.writeFile(name, Marker);
        CopiaDiRiserva(cartella.test.context());
        QVERIFY(QFile::exists(cartella.test.path(copia)));
        // Exactly one backup file exists, and it is the expected one.
        QCOMPARE(QDir(cartella.test.folder()).entryList({u"backup.*"_s}, QDir::Files), QStringList{copia});
        // Sorted ignoring case so the expected lists hold whatever case the names have.
        QCOMPARE(
            QDir(cartella.test.folder()).entryList({u"*.lst"_s}, QDir::Files, QDir::Name | QDir::IgnoreCase),
            dopo);
    }

    // The database is made unreadable for the ordinary user, so the copy fails with no box, no
    // marker and no backup.003. The read right is given back inside the block.
    void permissionDeniedIsSilentAndLeavesNoMarker()
    {
        Cartella cartella;
        cartella.test.writeFile(u"002.lst"_s, Marker);
        asOrdinaryUser(cartella.test.folder(), [&] {
            QVERIFY(QFile::setPermissions(cartella.test.path(u"KX58TORVA.mdb"_s), QFileDevice::WriteOwner));
            CopiaDiRiserva(cartella.test.context());
            QVERIFY(QFile::setPermissions(cartella.test.path(u"KX58TORVA.mdb"_s),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        });
        QVERIFY(cartella.test.prompt.shown().isEmpty());
        QVERIFY(cartella.markers().isEmpty());
        QVERIFY(!QFile::exists(cartella.test.path(u"backup.003"_s)));
    }

    // A folder named 001.lst blocks the marker. A box gives the path and says it is a folder,
    // titled like every copy error, yet backup.001 is still written with application 1.
    void aFolderUnderTheMarkersNameIsToldAsAFolder()
    {
        Cartella cartella;
        QVERIFY(QDir(cartella.test.folder()).mkdir(u"001.lst"_s));
        cartella.test.prompt.expect(u"Errore  75 -> Impossibile scrivere il file "_s +
                                    cartella.test.path(u"001.lst"_s) + u": è una cartella"_s);
        CopiaDiRiserva(cartella.test.context());
        QVERIFY(cartella.test.prompt.allShown());
        QCOMPARE(cartella.test.prompt.shown().first().title, u"Errore nella copia di riserva"_s);
        QCOMPARE(cartella.numeroIn(u"backup.001"_s), 1);
    }

    // A file that is not a database leads to one box with the text for an unrecognised database
    // format. backup.001 keeps its earlier content, the old 003.lst is removed and no temporary
    // file remains.
    void failedCopyKeepsThePreviousCopy()
    {
        Cartella cartella;
        cartella.test.writeFile(u"003.lst"_s, Marker);
        cartella.test.writeFile(u"backup.001"_s, "la copia precedente");
        cartella.test.writeFile(u"KX58TORVA.mdb"_s, "non una base dati");
        cartella.test.prompt.expect(
            u"Errore -2147467259 -> Formato di database non riconosciuto '%1'. Il file non è una base dati "
            u"del programma oppure è danneggiato."_s.arg(cartella.test.path(u"KX58TORVA.mdb"_s)));
        CopiaDiRiserva(cartella.test.context());
        QCOMPARE(cartella.test.prompt.shown().size(), 1);
        QCOMPARE(cartella.test.prompt.shown().first().title, u"Errore nella copia di riserva"_s);
        QCOMPARE(cartella.test.readFile(u"backup.001"_s), QByteArray("la copia precedente"));
        QVERIFY(cartella.markers().isEmpty());
        QVERIFY(!QFile::exists(cartella.test.path(u"backup.001.tmp"_s)));
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestCopiaDiRiserva)
#include "tst_CopiaDiRiserva.moc"
