/*
 * Exercises the start-up helpers with data-driven Qt tests, each run in a fresh TestContext
 * folder. The rows check where percorsoMostrato cuts a path, every message controllaBaseDatiScelta
 * can give, and which files RinominaFileClient moves to the .cli extension. The last test runs the
 * renaming and then TextFile::replaceFiles, in that order, to show the pair leaves no earlier copy
 * of a renamed file behind.
 */
#include "TestContext.h"
#include "core/files/ProgramFolder.h"
#include "core/startup/Impostazioni.h"
#include "core/text/TextFile.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestImpostazioni : public QObject
{
    Q_OBJECT

private slots:
    // The edge lies between 55 characters, which are shown whole, and 56, which are cut.
    void percorsoMostrato_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short") << 10 << false;
        QTest::newRow("55 characters shown whole") << 55 << false;
        QTest::newRow("56 characters cut") << 56 << true;
        QTest::newRow("long") << 120 << true;
    }

    void percorsoMostrato()
    {
        QFETCH(int, length);
        QFETCH(bool, cut);
        // The path is built to the row's exact length: for 56, it is one slash, 51 letters and
        // ".mdb".
        const QString path = u"/"_s + QString(length - 5, u'a') + u".mdb"_s;
        QCOMPARE(path.size(), length);
        const PercorsoMostrato shown = ::percorsoMostrato(path);
        if (cut) {
            // A cut path keeps its first 55 characters plus three dots and puts the full path in
            // the tooltip; a path shown whole leaves the tooltip empty.
            QCOMPARE(shown.testo, path.left(55) + u"..."_s);
            QCOMPARE(shown.tooltip, path);
        } else {
            QCOMPARE(shown.testo, path);
            QVERIFY(shown.tooltip.isEmpty());
        }
    }

    // An empty shown value is reported before anything else. Only .mdb passes, in any case. A path
    // with characters the INI file cannot hold is refused with those characters listed; in the
    // Łódź row, ó is not among them.
    void controllaBaseDatiScelta_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing chosen") << QString() << QString() << u"Selezionare una base dati."_s;
        QTest::newRow("accdb") << u"x"_s << u"dati.accdb"_s
                               << u"Il file selezionato non è un database Microsoft Access."_s;
        QTest::newRow("mdbx") << u"x"_s << u"dati.mdbx"_s
                              << u"Il file selezionato non è un database Microsoft Access."_s;
        QTest::newRow("missing mdb") << u"x"_s << u"manca.mdb"_s << u"File inesistente."_s;
        QTest::newRow("lower case") << u"x"_s << u"dati.mdb"_s << QString();
        QTest::newRow("mixed case") << u"x"_s << u"Altri.MdB"_s << QString();
        QTest::newRow("a path the INI file cannot hold")
            << u"x"_s << u"Łódź/dati.mdb"_s
            << u"Il percorso %1 contiene caratteri che il file KX58TORVA.INI non può conservare: Łź\r\n"
               u"Scegliere una base dati in una cartella il cui percorso non contenga questi caratteri."_s;
        // The file would hold the letter "K", and give back another folder.
        QTest::newRow("a sign the INI file would give back as a letter")
            << u"x"_s << u"\u212A2/dati.mdb"_s
            << u"Il percorso %1 contiene caratteri che il file KX58TORVA.INI non può conservare: \u212A\r\n"
               u"Scegliere una base dati in una cartella il cui percorso non contenga questi caratteri."_s;
    }

    void controllaBaseDatiScelta()
    {
        QFETCH(QString, shown);
        QFETCH(QString, file);
        QFETCH(QString, message);
        TestContext test;
        // Every file exists up front, so only the missing-mdb row can get the missing-file
        // message, and the others are judged on extension and characters.
        QVERIFY(QDir(test.folder()).mkdir(u"Łódź"_s));
        QVERIFY(QDir(test.folder()).mkdir(u"\u212A2"_s));
        for (const QString &name : {u"dati.accdb"_s, u"dati.mdbx"_s, u"dati.mdb"_s, u"Altri.MdB"_s,
                                    u"Łódź/dati.mdb"_s, u"\u212A2/dati.mdb"_s})
            test.writeFile(name, "x");
        // An empty name stays empty instead of becoming the test folder, so the nothing-chosen row
        // passes no path at all.
        const QString path = file.isEmpty() ? file : test.path(file);
        // Where the message holds %1, the full path fills it.
        QCOMPARE(::controllaBaseDatiScelta(shown, path),
                 message.contains(u"%1"_s) ? message.arg(path) : message);
    }

    // The .mdb and the four .tx1 files become .cli, with the new names in a fixed case whatever
    // case they had. Other files stay as they are, and the .mdb is kept when a .cli of that name
    // already exists in any case.
    void rinominaFileClient_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("none of the files") << QStringList{u"altro.txt"_s} << QStringList{u"altro.txt"_s};
        QTest::newRow("all five") << QStringList{u"KX58TORVA.mdb"_s, u"oper.tx1"_s, u"compo.tx1"_s,
                                                 u"sediocc.tx1"_s, u"sediutil.tx1"_s}
                                  << QStringList{u"KX58TORVA.cli"_s, u"compo.cli"_s, u"oper.cli"_s,
                                                 u"sediocc.cli"_s, u"sediutil.cli"_s};
        QTest::newRow("some missing")
            << QStringList{u"oper.tx1"_s, u"sediutil.tx1"_s} << QStringList{u"oper.cli"_s, u"sediutil.cli"_s};
        QTest::newRow("name taken, in any case")
            << QStringList{u"KX58TORVA.mdb"_s, u"KX58TORVA.CLI"_s, u"compo.tx1"_s}
            << QStringList{u"KX58TORVA.CLI"_s, u"KX58TORVA.mdb"_s, u"compo.cli"_s};
        QTest::newRow("names in another case") << QStringList{u"kx58torva.MDB"_s, u"OPER.TX1"_s}
                                               << QStringList{u"KX58TORVA.cli"_s, u"oper.cli"_s};
    }

    void rinominaFileClient()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        TestContext test;
        for (const QString &name : before)
            test.writeFile(name, name.toLatin1());
        RinominaFileClient(test.context().programFolder());
        QStringList files = QDir(test.folder()).entryList(QDir::Files);
        // Both lists are sorted so only the names left count, not the order the directory lists
        // them.
        std::sort(files.begin(), files.end());
        std::sort(after.begin(), after.end());
        QCOMPARE(files, after);
    }

    void aFileRenamedForTheClientNeverComesBack()
    {
        TestContext test;
        test.writeFile(u"oper.tx1"_s, "#scaricato#\r\n");
        // What a download cut on a file system without second names left of the one before.
        test.writeFile(u".kx3k9z1.oper.tx1.aside"_s, "#precedente#\r\n");

        RinominaFileClient(test.context().programFolder());
        // The INI file is written with a time two days (172800 seconds) after now.
        kx::TextFile::replaceFiles({{test.path(u"KX58TORVA.INI"_s), "[BaseDati]\r\n"}},
                                   std::time(nullptr) + 2 * 24 * 60 * 60);

        // Hidden names are listed too, since the leftover's name starts with a dot. Only the INI
        // file and oper.cli may remain, so the leftover is gone and oper.tx1 has not come back.
        QCOMPARE(QDir(test.folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{u"KX58TORVA.INI"_s, u"oper.cli"_s}));
    }
};

QTEST_GUILESS_MAIN(TestImpostazioni)
#include "tst_Impostazioni.moc"
