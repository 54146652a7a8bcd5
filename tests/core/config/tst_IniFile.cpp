/*
 * Checks clsFileINI, which reads and writes keys of one section of a text profile file, against a
 * fresh program folder made by TestContext. Each test writes a file into that folder, points the
 * object at it with setNomeFile, picks a section with setSezione, then calls Leggi or Scrivi. The
 * section stays set on the shared object that fileIni() returns, so that order of calls matters.
 * Written bytes are compared exactly, which fixes line ends, where new keys go and the Cp1252
 * encoding. The last two tests cover MascheraStringa round trips through the file and UserSettings
 * values surviving a reopen.
 */
#include "TestContext.h"
#include "core/config/Credential.h"
#include "core/config/IniFile.h"
#include "core/config/UserSettings.h"
#include "core/files/ProgramFolder.h"
#include "core/text/Cp1252.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

// Has CRLF ends, a comment line, blanks around a key and its value, a quoted value and three
// sections. Several write rows build their expected bytes by replacing one line of this text, so a
// change here must keep those replace patterns matching.
const QByteArray SampleIni = "; installazione\r\n"
                             "[Installazione]\r\n"
                             "Tipo=StandAlone\r\n"
                             "Versione = SERVER \r\n"
                             "\r\n"
                             "[BaseDati]\r\n"
                             "Database=C:\\Corsi\\KX58TORVA.mdb\r\n"
                             "NumDoma=\"12\"\r\n"
                             "\r\n"
                             "[Help]\r\n"
                             "FILEHELP=Aiuto.htm\r\n";

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    // A row gives either a name expected relative to the program folder or an absolute path
    // expected back unchanged; an empty absolute column selects the relative form. A bare word
    // gets .ini appended, and a name with an extension keeps it as written.
    void nomeFile_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("relativeToFolder");
        QTest::addColumn<QString>("absolute");
        QTest::newRow("bare word") << u"KX58TORVA"_s << u"KX58TORVA.ini"_s << QString();
        QTest::newRow("name with extension") << u"KX58TORVA.INI"_s << u"KX58TORVA.INI"_s << QString();
        QTest::newRow("full path") << u"/etc/prog/x.cfg"_s << QString() << u"/etc/prog/x.cfg"_s;
        QTest::newRow("windows path") << u"C:\\prog\\x.INI"_s << QString() << u"C:\\prog\\x.INI"_s;
    }

    void nomeFile()
    {
        QFETCH(QString, value);
        QFETCH(QString, relativeToFolder);
        QFETCH(QString, absolute);
        TestContext test;
        // A fresh object on the program folder, not the shared one from fileIni().
        clsFileINI ini(test.context().programFolder());
        ini.setNomeFile(value);
        // For relative rows test.path joins the name to the folder, so "KX58TORVA" must come back
        // as test.path("KX58TORVA.ini").
        QCOMPARE(ini.NomeFile(), absolute.isEmpty() ? test.path(relativeToFolder) : absolute);
    }

    // Section and key names match in any case and blanks around a value are dropped. Surrounding
    // double quotes are removed, so "12" reads as 12. A key outside the chosen section, or an
    // absent section, gives the default.
    void readsWithTheProfileRules_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << u"Installazione"_s << u"Tipo"_s << u"StandAlone"_s;
        QTest::newRow("blanks around") << u"Installazione"_s << u"Versione"_s << u"SERVER"_s;
        QTest::newRow("key in other case") << u"BaseDati"_s << u"numDoma"_s << u"12"_s;
        QTest::newRow("section in other case")
            << u"basedati"_s << u"DATABASE"_s << u"C:\\Corsi\\KX58TORVA.mdb"_s;
        QTest::newRow("absent key gives default") << u"BaseDati"_s << u"NFileDB"_s << u"<default>"_s;
        QTest::newRow("key of another section") << u"Help"_s << u"Tipo"_s << u"<default>"_s;
        QTest::newRow("absent section") << u"CONNESSIONE"_s << u"NREG"_s << u"<default>"_s;
    }

    void readsWithTheProfileRules()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        TestContext test;
        test.writeFile(u"KX58TORVA.INI"_s, SampleIni);
        // fileIni() returns a reference to the context's own object, so setNomeFile and setSezione
        // change state that every other caller of the context shares.
        clsFileINI &ini = test.context().fileIni();
        ini.setNomeFile(u"KX58TORVA.INI"_s);
        ini.setSezione(section);
        QCOMPARE(ini.Leggi(key, u"<default>"_s), value);
    }

    // Only space and tab count as blanks, so no-break space, vertical tab and form feed stay in
    // the value. A no-break space before the key makes it a different key, so PWD is not found.
    // The header used has tabs inside and around its brackets and still matches CONNESSIONE.
    void trimsBlanksAndTabsOnly_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("value");
        QTest::newRow("blanks and tabs around key and value")
            << QByteArray(" \tPWD \t= \tabc\t ") << u"abc"_s;
        // The literal is split so that \xa0 is not followed by the a of abc, which C++ would
        // otherwise read as part of the hex escape.
        QTest::newRow("no-break spaces kept") << QByteArray("PWD=\xa0"
                                                            "abc\xa0")
                                              << u"\u00A0abc\u00A0"_s;
        QTest::newRow("vertical tab and form feed kept") << QByteArray("PWD=\vabc\f") << u"\vabc\f"_s;
        QTest::newRow("blanks inside quotes kept") << QByteArray("PWD=\" abc \"") << u" abc "_s;
        QTest::newRow("no-break space before the key") << QByteArray("\xa0PWD=abc") << u"<default>"_s;
    }

    void trimsBlanksAndTabsOnly()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, value);
        TestContext test;
        test.writeFile(u"KX58TORVA.INI"_s, "\t[ CONNESSIONE\t]\t\r\n" + line + "\r\n");
        clsFileINI &ini = test.context().fileIni();
        ini.setNomeFile(u"KX58TORVA.INI"_s);
        ini.setSezione(u"CONNESSIONE"_s);
        QCOMPARE(ini.Leggi(u"PWD"_s, u"<default>"_s), value);
    }

    // A line that opens with [ but has no ] is neither a header nor a key. Reading goes on in the
    // current section past it, so AGGIORNADB is still found in CONNESSIONE, "[PWD" gives no PWD
    // key, and the unclosed text is not a section name.
    void aBracketWithoutItsCloseIsSkippedAndTheSectionGoesOn()
    {
        TestContext test;
        test.writeFile(u"KX58TORVA.INI"_s, "[CONNESSIONE]\r\n"
                                           "NREG=http://a/n\r\n"
                                           "[commento senza chiusura\r\n"
                                           "[PWD=nascosta\r\n"
                                           "AGGIORNADB=http://a/d\r\n");
        clsFileINI &ini = test.context().fileIni();
        ini.setNomeFile(u"KX58TORVA.INI"_s);
        ini.setSezione(u"CONNESSIONE"_s);
        QCOMPARE(ini.Leggi(u"AGGIORNADB"_s, {}), u"http://a/d"_s);
        QCOMPARE(ini.Leggi(u"PWD"_s, u"-"_s), u"-"_s);
        ini.setSezione(u"commento senza chiusura"_s);
        QCOMPARE(ini.Leggi(u"AGGIORNADB"_s, u"-"_s), u"-"_s);
    }

    // The same default rule must hold whether the file exists without the key or the file is not
    // there at all.
    void aDefaultComesBackWithoutItsTrailingBlanks_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("key missing") << true;
        QTest::newRow("file missing") << false;
    }

    void aDefaultComesBackWithoutItsTrailingBlanks()
    {
        QFETCH(bool, fileExists);
        TestContext test;
        if (fileExists)
            test.writeFile(u"KX58TORVA.INI"_s, SampleIni);
        clsFileINI &ini = test.context().fileIni();
        ini.setNomeFile(u"KX58TORVA.INI"_s);
        ini.setSezione(u"BaseDati"_s);
        // Only the trailing spaces go: the tab before them stays, and so do the leading and inner
        // blanks. A default of spaces alone comes back as an empty string.
        QCOMPARE(ini.Leggi(u"NFileDB"_s, u" due  parole \t  "_s), u" due  parole \t"_s);
        QCOMPARE(ini.Leggi(u"NFileDB"_s, u"   "_s), QString());
    }

    // With no file on disk every read returns the default it was given.
    void missingFileGivesDefaults()
    {
        TestContext test;
        clsFileINI &ini = test.context().fileIni();
        ini.setNomeFile(u"KX58TORVA.INI"_s);
        ini.setSezione(u"BaseDati"_s);
        QCOMPARE(ini.Leggi(u"numDoma"_s, u"0"_s), u"0"_s);
    }

    // The file on disk is in lower case and the name set is in upper case, so the file is found
    // whatever the case of its name.
    void fileNameFoundWhateverItsCase()
    {
        TestContext test;
        test.writeFile(u"kx58torva.ini"_s, SampleIni);
        clsFileINI &ini = test.context().fileIni();
        ini.setNomeFile(u"KX58TORVA.INI"_s);
        ini.setSezione(u"Installazione"_s);
        QCOMPARE(ini.Leggi(u"Tipo"_s, {}), u"StandAlone"_s);
    }

    // The file does not exist beforehand, so Scrivi creates it, and a non-zero return means
    // success. A value of over 300 characters must come back from Leggi whole, without being cut.
    void longValueComesBackWhole()
    {
        TestContext test;
        const QString longPath = u"/srv/"_s + QString(300, u'x') + u".mdb"_s;
        clsFileINI &ini = test.context().fileIni();
        ini.setNomeFile(u"KX58TORVA.INI"_s);
        ini.setSezione(u"BaseDati"_s);
        QVERIFY(ini.Scrivi(u"Database"_s, longPath) != 0);
        QCOMPARE(ini.Leggi(u"Database"_s, {}), longPath);
    }

    // The section set by one caller stays on the shared object. Tipo lives in [Installazione], so
    // reading it here gives the default, and the write appends Tipo to [Help], the last section,
    // so it ends the file.
    void sectionCarriesOverBetweenCallers()
    {
        TestContext test;
        test.writeFile(u"KX58TORVA.INI"_s, SampleIni);
        clsFileINI &ini = test.context().fileIni();
        ini.setNomeFile(u"KX58TORVA.INI"_s);
        ini.setSezione(u"Help"_s);
        // A later caller that does not set the section reads and writes in [Help].
        QCOMPARE(ini.Leggi(u"FILEHELP"_s, {}), u"Aiuto.htm"_s);
        QCOMPARE(ini.Leggi(u"Tipo"_s, u"-"_s), u"-"_s);
        ini.Scrivi(u"Tipo"_s, u"x"_s);
        QVERIFY(test.readFile(u"KX58TORVA.INI"_s).endsWith("FILEHELP=Aiuto.htm\r\nTipo=x\r\n"));
    }

    // Each row gives the exact bytes after one Scrivi. An existing key matched in any case is
    // rewritten in place, losing its quotes, and an empty value leaves "Tipo=". A new key goes
    // after the section's last key line, before the blank line. An absent section is appended at
    // the end of the file.
    void writesChangeOnlyTheirValue_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("expected");

        QByteArray replaced = SampleIni;
        replaced.replace("NumDoma=\"12\"", "NumDoma=345");
        QTest::newRow("existing key, other case") << u"BASEDATI"_s << u"numdoma"_s << u"345"_s << replaced;

        QByteArray emptied = SampleIni;
        emptied.replace("Tipo=StandAlone", "Tipo=");
        QTest::newRow("empty value") << u"Installazione"_s << u"Tipo"_s << QString() << emptied;

        QByteArray added = SampleIni;
        // The expected bytes are the UTF-8 source text re-encoded through Cp1252, so à becomes one
        // byte in the file.
        added.replace("NumDoma=\"12\"\r\n", "NumDoma=\"12\"\r\nNFileDB=Città.mdb\r\n");
        QTest::newRow("new key goes after the section's last line")
            << u"BaseDati"_s << u"NFileDB"_s << u"Città.mdb"_s << Cp1252::encode(QString::fromUtf8(added));

        // A folder copied from a system that keeps names decomposed: "a" and its accent on its own.
        QByteArray decomposed = SampleIni;
        // The value has a plain a followed by U+0300, yet the file must hold the single byte \xe0.
        // So the letter and its accent are composed before being mapped to the code page.
        decomposed.replace("NumDoma=\"12\"\r\n",
                           "NumDoma=\"12\"\r\nFileBackup=/home/anna/Citt\xe0/Corsi.zip\r\n");
        QTest::newRow("a folder name with a decomposed accent gets its letter")
            << u"BaseDati"_s << u"FileBackup"_s << u"/home/anna/Citta\u0300/Corsi.zip"_s << decomposed;

        // "=" and a long solidus overlay compose into "≠", which has no byte: the "=" must stay.
        QByteArray mark = SampleIni;
        // The expected line has an intact = followed by ? for the mark that cannot be mapped.
        mark.replace("NumDoma=\"12\"\r\n", "NumDoma=\"12\"\r\nNFileDB=?x.mdb\r\n");
        QTest::newRow("a value that opens with a combining mark keeps its equals sign")
            << u"BaseDati"_s << u"NFileDB"_s << u"\u0338x.mdb"_s << mark;

        QTest::newRow("new section at the end")
            << u"CONNESSIONE"_s << u"NREG"_s << u"https://server/nreg"_s
            << SampleIni + "[CONNESSIONE]\r\nNREG=https://server/nreg\r\n";
    }

    void writesChangeOnlyTheirValue()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, expected);
        TestContext test;
        test.writeFile(u"KX58TORVA.INI"_s, SampleIni);
        clsFileINI &ini = test.context().fileIni();
        ini.setNomeFile(u"KX58TORVA.INI"_s);
        ini.setSezione(section);
        // Scrivi returns 1 for each successful write in these rows.
        QCOMPARE(ini.Scrivi(key, value), 1);
        QCOMPARE(test.readFile(u"KX58TORVA.INI"_s), expected);
        // What the file holds: a letter and its accent come back as the letter, a lone mark as "?".
        QCOMPARE(ini.Leggi(key, u"<default>"_s), Cp1252::decode(Cp1252::encode(value)));
    }

    // A line starting with ; is a comment even when it looks like key=value. The read gives the
    // default, and the write adds a new Tipo line after Versione instead of touching the commented
    // one.
    void commentedKeyIsNotAKey()
    {
        TestContext test;
        const QByteArray before = "[Installazione]\r\n;Tipo=Multiutenza\r\nVersione=SERVER\r\n\r\n[Help]\r\n";
        test.writeFile(u"KX58TORVA.INI"_s, before);
        clsFileINI &ini = test.context().fileIni();
        ini.setNomeFile(u"KX58TORVA.INI"_s);
        ini.setSezione(u"Installazione"_s);
        QCOMPARE(ini.Leggi(u"Tipo"_s, u"<default>"_s), u"<default>"_s);
        QCOMPARE(ini.Scrivi(u"Tipo"_s, u"StandAlone"_s), 1);
        QCOMPARE(test.readFile(u"KX58TORVA.INI"_s),
                 QByteArray("[Installazione]\r\n;Tipo=Multiutenza\r\nVersione=SERVER\r\nTipo="
                            "StandAlone\r\n\r\n[Help]\r\n"));
    }

    // Existing lines and the rewritten Tipo keep their LF ends. The new key is written with CRLF,
    // and the last line, which had no end at all, gains CRLF before it.
    void writeKeepsForeignLineEnds()
    {
        TestContext test;
        test.writeFile(u"KX58TORVA.INI"_s, "[Installazione]\nTipo=a\nVersione=SERVER");
        clsFileINI &ini = test.context().fileIni();
        ini.setNomeFile(u"KX58TORVA.INI"_s);
        ini.setSezione(u"Installazione"_s);
        ini.Scrivi(u"Tipo"_s, u"Multiutenza"_s);
        ini.Scrivi(u"PROVIDER"_s, u"p"_s);
        QCOMPARE(test.readFile(u"KX58TORVA.INI"_s),
                 QByteArray("[Installazione]\nTipo=Multiutenza\nVersione=SERVER\r\nPROVIDER=p\r\n"));
    }

    // When the file cannot be written, Scrivi returns 0 and leaves its bytes unchanged. The
    // writability check skips the test where the process can write despite the permissions, as
    // root can on Unix.
    void writeToReadOnlyFileFailsQuietly()
    {
        TestContext test;
        test.writeFile(u"KX58TORVA.INI"_s, SampleIni);
        QFile::setPermissions(test.path(u"KX58TORVA.INI"_s), QFileDevice::ReadOwner);
        if (QFileInfo(test.path(u"KX58TORVA.INI"_s)).isWritable())
            QSKIP("running with rights that ignore file permissions");
        clsFileINI &ini = test.context().fileIni();
        ini.setNomeFile(u"KX58TORVA.INI"_s);
        ini.setSezione(u"Installazione"_s);
        QCOMPARE(ini.Scrivi(u"Tipo"_s, u"Multiutenza"_s), 0);
        QCOMPARE(test.readFile(u"KX58TORVA.INI"_s), SampleIni);
    }

    // Scrambles each printable ASCII character from 0x21 to 0x7E with ChiaveCredenziale. Every
    // resulting character must be above 0x9F and must not be a blank, a no-break space, a quote or
    // =. Applying MascheraStringa again with the same key restores the text after it passes
    // through the file, and an empty string stays empty.
    void scrambledCredentialSurvivesTheIniFile()
    {
        QString printable;
        for (char16_t c = 0x21; c <= 0x7E; ++c)
            printable += QChar(c);
        const QString scrambled = MascheraStringa(printable, ChiaveCredenziale);
        for (QChar ch : scrambled) {
            const QString forbidden = u" \u00A0\"'="_s;
            QVERIFY2(ch.unicode() > 0x9F && !forbidden.contains(ch),
                     qPrintable(u"bad character U+%1"_s.arg(ch.unicode(), 4, 16)));
        }
        TestContext test;
        clsFileINI &ini = test.context().fileIni();
        ini.setNomeFile(u"KX58TORVA.INI"_s);
        ini.setSezione(u"CONNESSIONE"_s);
        ini.Scrivi(u"PWD"_s, scrambled);
        QCOMPARE(MascheraStringa(ini.Leggi(u"PWD"_s, {}), ChiaveCredenziale), printable);
        QCOMPARE(MascheraStringa(QString(), ChiaveCredenziale), QString());
    }

    // UserSettings stores its values in .user/FP.ini under the program folder. A second instance
    // opened on that path sees the values set through the context's instance, and a key never set
    // returns the default passed in.
    void userSettingsKeepTheirValues()
    {
        TestContext test;
        UserSettings &settings = test.context().userSettings();
        QCOMPARE(settings.value(u"E-Mail"_s, u"Indirizzo e-mail..."_s), u"Indirizzo e-mail..."_s);
        settings.setValue(u"E-Mail"_s, u"mario.rossi@esempio.it"_s);
        settings.setValue(u"OptCambia"_s, u"0"_s);
        UserSettings reopened(test.path(u".user/FP.ini"_s));
        QCOMPARE(reopened.value(u"E-Mail"_s, {}), u"mario.rossi@esempio.it"_s);
        QCOMPARE(reopened.value(u"OptCambia"_s, u"1"_s), u"0"_s);
        QCOMPARE(reopened.value(u"Proxy"_s, QString()), QString());
    }
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_IniFile.moc"
