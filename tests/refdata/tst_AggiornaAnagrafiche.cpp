/*
 * Tests the update that loads downloaded operator and component text files into the course
 * database on a SERVER installation. Each test builds a Banco: a temporary program folder with an
 * INI, a fixture database holding operator A-12, its component 1 and open application 1001, opened
 * shared. The test then places downloads and runs AggiornaDB through aggiorna(), which records
 * status texts and busy-pointer flags. Tests check the prompts shown against those expected
 * beforehand, table snapshots taken before and after, which files stay in the folder or move to
 * BAD or CAR, the log and the connection mode.
 */
#include "FixtureDatabase.h"
#include "TestContext.h"
#include "core/config/IniFile.h"
#include "core/config/IniKeys.h"
#include "core/data/DataEnvironment.h"
#include "core/services/ErrorBoxes.h"
#include "core/state/InstallationState.h"
#include "core/text/Cp1252.h"
#include "core/text/TextFile.h"
#include "refdata/AggiornaAnagrafiche.h"
#include "refdata/AggiornaAnagraficheLoaders.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

// Wraps each field in '#' and separates fields with ',', so {"A", "12"} gives "#A#,#12#".
QString riga(const QStringList &fields)
{
    return u"#"_s + fields.join(u"#,#"_s) + u"#"_s;
}

// Each line is encoded in CP1252 and ends with CRLF, giving the bytes the update reads from disk.
QByteArray file(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += Cp1252::encode(line) + "\r\n";
    return bytes;
}

// Default caption for aggiorna(): it carries the plain upper-case SERVER role, so the update goes
// past the role check.
const QString TitoloServer = u"Proposta Corsi 1.0.0 ***SERVER***"_s;

// Operator A-12 with a new name and a last field of 2222, both different from the row Banco seeds,
// so a run that applies it shows up in the tables.
const QByteArray OperA12 = file({riga({u"A"_s, u"12"_s, u"NUOVO NOME"_s, u"01"_s, u"CFNUOVO"_s, u"PINUOVA"_s,
                                       u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"2222"_s})});
// Component 1 of A-12, type SL, with a seat; it matches the component row Banco seeds.
const QByteArray CompoA12 =
    file({riga({u"A"_s, u"12"_s, u"1"_s, u"SL"_s, u"SEDE NUOVA"_s, u"037006"_s, u"40121"_s, u"VIA ROMA 2"_s,
                u""_s, u""_s, u""_s, u""_s, u""_s, u""_s})});
/** A decode table the update's flag file asks for. */
const QByteArray AsseTxt = file({u"AGGIORNAMENTO"_s, u"#A#,#Uno#"_s});

// Expected log line for one printed application the update leaves alone; it is a byte string
// because it is compared with the raw log file.
QByteArray rigaLog(int domanda)
{
    return "- Domanda n. " + QByteArray::number(domanda) +
           " dell'Operatore A-12 non aggiornata perch\xE8 bloccata (sostituita o stampata in definitivo)\r\n";
}

// Expected text when the database cannot be reopened exclusively because another connection holds
// it; the path is the database file.
QString riaperturaRifiutata(const QString &path)
{
    return u"Errore 3045\r\nImpossibile aprire in modo esclusivo '"_s + path +
           u"': il file è già in uso da parte di un altro utente.\r\n\r\nQualche client potrebbe ancora "
           u"essere connesso alla base dati. \r\n\r\nIl programma uscira a Windows.\r\nChiudere tutti i "
           u"client, riavviare l'applicativo SERVER e ritentare l'Operazione."_s;
}

// Text shown when the set of downloaded files is incomplete; several tests expect it.
const QString Incompleta =
    u"ATTENZIONE: la base dati è incompleta. Mancano uno o più files di testo necessari."_s;

/**
 * A SERVER's program folder on a shared database: operator A-12 with component 1, its open
 * application 1001 and, when asked, printed ones; the database open shared, as in normal use.
 */
struct Banco
{
    // Owns the temporary folder and context; declared before db so the fixture database path
    // exists when db is built.
    TestContext test;
    FixtureDatabase db{test.path(u"KX58TORVA.mdb"_s)};
    // Every status text the update passes to its label callback, in order.
    QStringList lblCont;
    // Every busy flag the update reports for the pointer; a finished run is expected to end with
    // false.
    QList<bool> puntatore;

    // Numbers in stampate become extra applications of A-12 marked printed, so Banco{{1002}} holds
    // open 1001 and printed 1002, all with the old name.
    explicit Banco(const QList<int> &stampate = {})
    {
        test.writeFile(u"KX58TORVA.INI"_s, "[Installazione]\r\nTipo=Multiutenza\r\nVersione=SERVER\r\n"
                                           "[BaseDati]\r\nDatabase=KX58TORVA.mdb\r\n");
        Context &context = test.context();
        context.fileIni().setNomeFile(test.path(u"KX58TORVA.INI"_s));
        context.fileIni().Scrivi(IniKeys::Provider, Connection::providerName());
        context.installazione().CartellaProgramma = test.folder() + u'/';
        context.installazione().PercorsoDB = db.path();
        context.installazione().TipoInstallazione = u"Multiutenza"_s;
        db.insert(u"CorsiOper"_s, {u"GrupOpe"_s, u"Operatore"_s, u"Denominazione"_s, u"AttEcono"_s},
                  {{u"A"_s, 12, u"VECCHIO NOME"_s, 1111}});
        db.insert(u"CorsiCompo"_s, {u"GrupOpe"_s, u"Operatore"_s, u"Componente"_s, u"TipoCompo"_s},
                  {{u"A"_s, 12, 1, u"SL"_s}});
        QList<QVariantList> domande{{1001, u"A"_s, 12, u"VECCHIO NOME"_s, 0}};
        for (int numero : stampate)
            domande.append({numero, u"A"_s, 12, u"VECCHIO NOME"_s, 1});
        db.insert(u"Domande"_s,
                  {u"NumDoma"_s, u"GrupOpe"_s, u"Operatore"_s, u"DenominazioneOp"_s, u"DomandaStampata"_s},
                  domande);
        // Shared, as in normal use, so tests can see whether the update switched to Exclusive or
        // left the mode alone.
        corsiDB().open(db.path(), Connection::Mode::Shared);
    }
    ~Banco()
    {
        // Closing only when open, because the connected-client test ends with the database already
        // closed.
        if (corsiDB().isOpen())
            corsiDB().close();
    }

    Connection &corsiDB() { return test.context().DE().CorsiDB(); }
    /** Downloaded files, each with a record of its kind. */
    void scaricati(const QStringList &files) const
    {
        // A name starting with "compo" gets the component record and any other name gets the
        // operator record; the tests using this rely on names and completeness, not on seat
        // contents.
        for (const QString &name : files)
            test.writeFile(name, name.startsWith(u"compo") ? CompoA12 : OperA12);
    }
    QString log() const { return test.path(NomeFileLogAggiornamento); }

    // Runs the update with this folder's context, recording labels into lblCont and pointer flags
    // into puntatore.
    bool aggiorna(const QString &titolo = TitoloServer)
    {
        OperazioniTabelle operazioni;
        operazioni.puntatore = [this](bool occupato) { puntatore << occupato; };
        return AggiornaDB(
            test.context(), titolo, [this](const QString &testo) { lblCont << testo; }, operazioni);
    }

    /** Every row of the tables the update may change, to compare before and after. */
    QList<QList<QVariantList>> tabelle()
    {
        // Ordering by the first three columns makes two snapshots compare equal whatever the row
        // order the update leaves.
        QList<QList<QVariantList>> righe;
        for (const QString &tabella : {u"CorsiOper"_s, u"CorsiCompo"_s, u"CorsiSediOcc"_s,
                                       u"CorsiSediOccUtil"_s, u"Domande"_s, u"CorsiSediInteressate"_s})
            righe << corsiDB().query(u"SELECT * FROM "_s + tabella + u" ORDER BY 1, 2, 3"_s).rows;
        return righe;
    }
    QStringList presenti(const QString &cartella = QString()) const
    {
        // Sorted names of plain files only; a subfolder that does not exist gives an empty list,
        // which is how tests check that BAD or CAR stayed empty.
        return QDir(test.path(cartella)).entryList(QDir::Files, QDir::Name);
    }
};

} // namespace

class TestAggiornaAnagrafiche : public QObject
{
    Q_OBJECT

private slots:
    // A caption is accepted only with the upper-case SERVER role: one holding both words counts as
    // CLIENT, and lower-case "server" counts as neither and gets a different box.
    void refusedOnACaptionWithoutServer_data()
    {
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("titoloBox");
        QTest::addColumn<QString>("testo");
        const QString client =
            u"La funzione di Aggiornamento Base Dati è disponibile solo dalle installazioni "
            u"di tipo SERVER."_s;
        QTest::newRow("CLIENT") << u"Proposta Corsi 1.0.0 ___CLIENT___"_s << u"Funzione non disponibile"_s
                                << client;
        QTest::newRow("both roles: a CLIENT")
            << u"CLIENT SERVER"_s << u"Funzione non disponibile"_s << client;
        QTest::newRow("neither role") << u"Proposta Corsi 1.0.0 ___server___"_s << u"Anomalia"_s
                                      << u"ATTENZIONE: impossibile rilevare tipo di installazione in uso "
                                         u"(SERVER/CLIENT). \r\n\r\nContattare il servizio di assistenza "
                                         u"T.U.Z. riportando questo messaggio."_s;
    }
    // Every input an update would use is present, so an unchanged result can only come from the
    // refusal.
    void refusedOnACaptionWithoutServer()
    {
        QFETCH(QString, titolo);
        QFETCH(QString, titoloBox);
        QFETCH(QString, testo);
        Banco banco;
        banco.test.writeFile(u"oper.tx1"_s, OperA12);
        banco.test.writeFile(u"compo.tx1"_s, CompoA12);
        banco.test.writeFile(u"aggiorna.tab"_s, {});
        banco.test.writeFile(NomeFileLogAggiornamento, "- nota\r\n");
        const auto prima = banco.tabelle();
        banco.test.prompt.expect(testo);

        QVERIFY(!banco.aggiorna(titolo));

        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.test.prompt.shown().front().title, titoloBox);
        QCOMPARE(banco.test.prompt.shown().front().icon, Prompt::Icon::Critical);
        QCOMPARE(banco.tabelle(), prima);
        // The downloads, the flag file and the old log all stay where they were.
        QCOMPARE(banco.presenti(),
                 (QStringList{NomeFileLogAggiornamento, u"KX58TORVA.INI"_s, u"KX58TORVA.mdb"_s,
                              u"KX58TORVA.mdb.lck"_s, u"aggiorna.tab"_s, u"compo.tx1"_s, u"oper.tx1"_s}));
        // The refusal comes before any switch to exclusive mode.
        QCOMPARE(banco.corsiDB().mode(), Connection::Mode::Shared);
        QVERIFY(banco.puntatore.isEmpty());
    }

    // A second shared connection makes the exclusive reopening fail: the update shows the message,
    // ends the program through ProgramExited and deletes every .tx1 in any case, while other files
    // such as note.txt stay.
    void aConnectedClientEndsTheProgramAndTheDownloadIsDeleted()
    {
        Banco banco;
        banco.test.writeFile(u"oper.tx1"_s, OperA12);
        banco.test.writeFile(u"compo.tx1"_s, CompoA12);
        banco.test.writeFile(u"ALTRO.TX1"_s, "x");
        banco.test.writeFile(u"note.txt"_s, "x");
        Connection client;
        client.open(banco.db.path(), Connection::Mode::Shared);
        banco.test.prompt.expect(riaperturaRifiutata(banco.db.path()));

        QVERIFY_THROWS_EXCEPTION(ProgramExited, banco.aggiorna());

        QVERIFY(banco.test.prompt.allShown());
        QVERIFY(banco.test.programExit.exited());
        QVERIFY(!banco.corsiDB().isOpen());
        QCOMPARE(banco.presenti().filter(u".tx1"_s, Qt::CaseInsensitive), QStringList());
        QVERIFY(banco.presenti().contains(u"note.txt"_s));
        // The extra connection is closed only after the checks, so it holds the database during
        // the whole update.
        client.close();
    }

    // With compo.tx1 but no oper.tx1 the update returns false, yet it still loads the Asse decode
    // table that the flag file asks for. It leaves the registry tables and compo.tx1 as they were,
    // removes the old log, moves nothing to BAD, keeps the connection exclusive and resets the
    // pointer.
    void withoutOperTx1OnlyTheDecodeTablesAreUpdated()
    {
        Banco banco;
        banco.test.writeFile(u"compo.tx1"_s, CompoA12);
        banco.test.writeFile(u"aggiorna.tab"_s, {});
        banco.test.writeFile(u"Asse.txt"_s, AsseTxt);
        banco.test.writeFile(NomeFileLogAggiornamento, "- nota\r\n");
        const auto prima = banco.tabelle();

        QVERIFY(!banco.aggiorna());

        QVERIFY(banco.test.prompt.shown().isEmpty());
        QCOMPARE(banco.corsiDB().scalar(u"SELECT CodAsse FROM Asse"_s), QVariant(u"A"_s));
        QVERIFY(!banco.lblCont.isEmpty());
        QCOMPARE(banco.tabelle(), prima);
        QVERIFY(banco.presenti().contains(u"compo.tx1"_s));
        QVERIFY(!QFileInfo::exists(banco.log()));
        QCOMPARE(banco.presenti(u"BAD"_s), QStringList());
        QCOMPARE(banco.corsiDB().mode(), Connection::Mode::Exclusive);
        QCOMPARE(banco.puntatore.last(), false);
    }

    // A seat file without its partner, or an oper.tx1 without compo.tx1, makes the set incomplete;
    // each row also gives the box title the test expects for that case.
    void incompleteFilesGoToBadWithoutACopy_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QStringList>("scartati");
        QTest::newRow("one seat file only")
            << QStringList{u"oper.tx1"_s, u"compo.tx1"_s, u"sediocc.tx1"_s} << u"Installazione Base Dati"_s
            << QStringList{u"compo.car"_s, u"oper.car"_s, u"sediocc.car"_s};
        QTest::newRow("the other seat file only")
            << QStringList{u"oper.tx1"_s, u"compo.tx1"_s, u"sediutil.tx1"_s} << u"Installazione Base Dati"_s
            << QStringList{u"compo.car"_s, u"oper.car"_s, u"sediutil.car"_s};
        QTest::newRow("no compo.tx1")
            << QStringList{u"oper.tx1"_s} << u"Aggiornamento Base Dati"_s << QStringList{u"oper.car"_s};
    }
    // The refused files move to BAD renamed to .car, the tables stay as they were and no _BAK copy
    // of the database is made.
    void incompleteFilesGoToBadWithoutACopy()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, titolo);
        QFETCH(QStringList, scartati);
        Banco banco;
        banco.scaricati(files);
        const auto prima = banco.tabelle();
        banco.test.prompt.expect(Incompleta);

        QVERIFY(!banco.aggiorna());

        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.test.prompt.shown().front().title, titolo);
        QCOMPARE(banco.test.prompt.shown().front().icon, Prompt::Icon::Critical);
        QCOMPARE(banco.tabelle(), prima);
        QCOMPARE(banco.presenti(u"BAD"_s), scartati);
        QVERIFY(!QFileInfo::exists(banco.db.path() + u"_BAK"_s));
    }

    // kept is a hidden leftover of an earlier download. In the first row the set is complete and
    // the update succeeds; in the second the leftover stands for the missing sediocc.tx1, so the
    // set is incomplete.
    void aDownloadCutByAKillNeverComesBackAfterTheUpdate_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("riuscito");
        QTest::newRow("a second name of the file before")
            << QStringList{u"oper.tx1"_s, u"compo.tx1"_s} << u".kx3k9z1.oper.tx1.spare"_s << true;
        // On a file system without second names the kill left the name missing: the set is incomplete.
        QTest::newRow("a seat file renamed aside")
            << QStringList{u"oper.tx1"_s, u"compo.tx1"_s, u"sediutil.tx1"_s}
            << u".kx3k9z1.sediocc.tx1.aside"_s << false;
    }
    // After the update a later INI write is simulated two days ahead, and no .tx1 name may remain
    // afterwards, hidden ones included.
    void aDownloadCutByAKillNeverComesBackAfterTheUpdate()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, kept);
        QFETCH(bool, riuscito);
        Banco banco;
        banco.scaricati(files);
        // The leftover holds an older A-12 record, so it would be visible if it came back as a
        // download.
        banco.test.writeFile(kept, "#A#,#12#,#DOWNLOAD PRECEDENTE#\r\n");
        if (!riuscito)
            banco.test.prompt.expect(Incompleta);

        QCOMPARE(banco.aggiorna(), riuscito);
        // The INI file's next write, two days on.
        TextFile::replaceFiles(
            {{banco.test.path(u"KX58TORVA.INI"_s), banco.test.readFile(u"KX58TORVA.INI"_s)}},
            std::time(nullptr) + 2 * 24 * 60 * 60);

        QVERIFY(banco.test.prompt.allShown());
        const QStringList left = QDir(banco.test.folder()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(left.filter(u".tx1"_s, Qt::CaseInsensitive), QStringList());
    }

    // A non-empty folder with the backup's name makes Crea_DB_Backup fail with PermissionDenied.
    // Both prompts follow in that order, the tables stay as they were, the downloads go to BAD and
    // no log is written.
    void aFailedCopyChangesNothing()
    {
        Banco banco;
        banco.test.writeFile(u"oper.tx1"_s, OperA12);
        banco.test.writeFile(u"compo.tx1"_s, CompoA12);
        // A folder where the copy should go cannot be replaced by it.
        QVERIFY(QDir(banco.test.folder()).mkpath(u"KX58TORVA.mdb_BAK/dentro"_s));
        const auto prima = banco.tabelle();
        banco.test.prompt.expect(
            testoErroreRoutine(u"Crea_DB_Backup"_s, RoutineError(ErrorCode::PermissionDenied)));
        banco.test.prompt.expect(u"Copia di sicurezza della base dati non riuscita. Impossibile continuare "
                                 u"l'operazione di aggiornamento."_s);

        QVERIFY(!banco.aggiorna());

        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.test.prompt.shown().back().title, u"Aggiornamento Base Dati"_s);
        QCOMPARE(banco.tabelle(), prima);
        QCOMPARE(banco.presenti(u"BAD"_s), (QStringList{u"compo.car"_s, u"oper.car"_s}));
        QVERIFY(!QFileInfo::exists(banco.log()));
    }

    // The trigger deletes operator Z-99 as soon as it is inserted, so the correspondence step
    // fails with error 3021. The database is then restored from its copy and an Information box
    // reports it; tables equal the snapshot while the Asse table, loaded earlier, keeps its row.
    void aFailingThirdLoaderLeavesTheDatabaseAsItWas()
    {
        Banco banco{{1002}};
        // Operator Z-99 vanishes once written: the correspondence step cannot find it.
        banco.db.execute(u"CREATE TRIGGER Sparisce AFTER INSERT ON CorsiOper WHEN NEW.GrupOpe = 'Z' "
                         u"BEGIN DELETE FROM CorsiOper WHERE GrupOpe = 'Z'; END"_s);
        banco.test.writeFile(u"oper.tx1"_s,
                             OperA12 + file({riga({u"Z"_s, u"99"_s, u"ENTE"_s, u"01"_s, u""_s, u""_s, u""_s,
                                                   u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"1"_s})}));
        banco.test.writeFile(u"compo.tx1"_s, CompoA12);
        banco.test.writeFile(u"aggiorna.tab"_s, {});
        banco.test.writeFile(u"Asse.txt"_s, AsseTxt);
        const auto prima = banco.tabelle();
        banco.test.prompt.expect(AggiornamentoAnagrafiche::testoErroreAggiornamento(
            RoutineError(3021), AggiornamentoAnagrafiche::FraseOper));
        banco.test.prompt.expect(u"Ripristino della base dati riuscito"_s);

        QVERIFY(!banco.aggiorna());

        QVERIFY(banco.test.prompt.allShown());
        QCOMPARE(banco.test.prompt.shown().front().title, u"Aggiornamento Base Dati - AggCorsiOperCorrisp"_s);
        QCOMPARE(banco.test.prompt.shown().back().title, u"Aggiornamento Base Dati"_s);
        QCOMPARE(banco.test.prompt.shown().back().icon, Prompt::Icon::Information);
        QCOMPARE(banco.tabelle(), prima);
        // The decode tables were loaded before the copy, and stay.
        QCOMPARE(banco.corsiDB().scalar(u"SELECT CodAsse FROM Asse"_s), QVariant(u"A"_s));
        QCOMPARE(banco.presenti(u"BAD"_s), (QStringList{u"compo.car"_s, u"oper.car"_s}));
        QCOMPARE(banco.presenti().filter(u".tx1"_s), QStringList());
        QVERIFY(!QFileInfo::exists(banco.log()));
        QVERIFY(!QFileInfo::exists(banco.db.path() + u"_BAK"_s));
        QCOMPARE(banco.corsiDB().mode(), Connection::Mode::Exclusive);
    }

    // Answering Yes opens the log once in the viewer; answering No leaves it unopened but still on
    // disk.
    void aSuccessOffersTheLog_data()
    {
        QTest::addColumn<Prompt::Answer>("risposta");
        QTest::addColumn<int>("visti");
        QTest::newRow("Yes: shown") << Prompt::Answer::Yes << 1;
        QTest::newRow("No: kept") << Prompt::Answer::No << 0;
    }
    // Printed applications 1002 and 1003 are left unchanged and each gets one log line, in order.
    // The new name reaches the operator and open application 1001 only, 1001's seats are rebuilt
    // from the component file, the downloads go to CAR and the backup copy is removed.
    void aSuccessOffersTheLog()
    {
        QFETCH(Prompt::Answer, risposta);
        QFETCH(int, visti);
        Banco banco{{1002, 1003}};
        banco.test.writeFile(u"oper.tx1"_s, OperA12);
        banco.test.writeFile(u"compo.tx1"_s, CompoA12);
        banco.test.prompt.expect(
            u"E' stato creato un file di log con nome: "_s + banco.log() +
                u", contenente alcune note all'aggiornamento. E' possibile leggerlo "
                u"con un qualsiasi editor di testo.\r\n\r\nVisualizzare subito il file di "
                u"log?"_s,
            risposta);

        QVERIFY(banco.aggiorna());

        QVERIFY(banco.test.prompt.allShown());
        const ShownBox domanda = banco.test.prompt.shown().front();
        QCOMPARE(domanda.title, u"Aggiornamento Base Dati"_s);
        QCOMPARE(domanda.icon, Prompt::Icon::None);
        QCOMPARE(domanda.buttons, Prompt::Buttons::YesNo);
        QCOMPARE(banco.test.readFile(NomeFileLogAggiornamento), rigaLog(1002) + rigaLog(1003));
        QCOMPARE(banco.test.logViewer.paths.size(), visti);
        QCOMPARE(banco.corsiDB().scalar(u"SELECT Denominazione FROM CorsiOper WHERE Operatore = 12"_s),
                 QVariant(u"NUOVO NOME"_s));
        QCOMPARE(banco.corsiDB().scalar(u"SELECT DenominazioneOp FROM Domande WHERE NumDoma = 1001"_s),
                 QVariant(u"NUOVO NOME"_s));
        QCOMPARE(banco.corsiDB().scalar(u"SELECT DenominazioneOp FROM Domande WHERE NumDoma = 1002"_s),
                 QVariant(u"VECCHIO NOME"_s));
        // The seats of the open application follow the registry.
        QCOMPARE(banco.corsiDB().scalar(u"SELECT COUNT(*) FROM CorsiSediInteressate WHERE NumDoma = 1001"_s),
                 QVariant(1));
        QCOMPARE(banco.presenti(u"CAR"_s), (QStringList{u"compo.car"_s, u"oper.car"_s}));
        QVERIFY(!QFileInfo::exists(banco.db.path() + u"_BAK"_s));
        QCOMPARE(banco.puntatore.last(), false);
    }

    // A run with nothing to note removes the log left by an earlier run and shows no box.
    void aSuccessWithoutNotesLeavesNoLog()
    {
        Banco banco;
        banco.test.writeFile(u"oper.tx1"_s, OperA12);
        banco.test.writeFile(u"compo.tx1"_s, CompoA12);
        banco.test.writeFile(NomeFileLogAggiornamento, "- di un'altra volta\r\n");

        QVERIFY(banco.aggiorna());

        QVERIFY(banco.test.prompt.shown().isEmpty());
        QVERIFY(!QFileInfo::exists(banco.log()));
        QCOMPARE(banco.presenti(u"CAR"_s), (QStringList{u"compo.car"_s, u"oper.car"_s}));
    }

    // Operators come out sorted by group then number, whatever the insert order: B-7 and A-3 added
    // to A-12 give A-3, A-12, B-7, each formatted as a list item.
    void theListHoldsEachOperatorInTheTablesOrder()
    {
        Banco banco;
        banco.db.insert(u"CorsiOper"_s, {u"GrupOpe"_s, u"Operatore"_s}, {{u"B"_s, 7}, {u"A"_s, 3}});
        QCOMPARE(vociOperatoriAnagrafica(banco.test.context()),
                 (QStringList{u"A      -     3"_s, u"A      -    12"_s, u"B      -     7"_s}));
    }
};

QTEST_GUILESS_MAIN(TestAggiornaAnagrafiche)
#include "tst_AggiornaAnagrafiche.moc"
