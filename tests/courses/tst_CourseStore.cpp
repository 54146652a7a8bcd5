/*
 * Tests the store of proposed courses against a fixture database that each test builds afresh
 * through BancoCorsi: listing a seat's courses, allocating the next code, inserting, updating,
 * reinserting and removing, and finding a course by Guid. corsiMemorizzati seeds a shared set of
 * rows, and colonna reads back one column of a course of seat 1001 in application 7.
 * LockScritturaRifiutati sits under SQLite as the default file layer and counts refused write
 * locks. With that count, one test can wait until a second connection has really met the first
 * one's open transaction, and only then commit. Concurrent updates are judged by the Guid and the
 * values read, as the data-driven tests spell out case by case.
 */
#include "core/services/RoutineError.h"
#include "courses/CourseStore.h"
#include "tests/courses/BancoCorsi.h"
#include "tests/courses/FormaCorso.h"

#include <QTest>
#include <atomic>
#include <sqlite3.h>
#include <thread>

using namespace kx;

namespace {

/** Stored courses: seat 1001 of application 7 holds 0002, 0001 and 0010; other seats and applications one
 * each. */
void corsiMemorizzati(FixtureDatabase &db)
{
    // The seat 1001 rows go in out of code order (0002, 0001, 0010), so the ordering test proves
    // the store sorts them. 0002 alone has both a Guid and OreStage, and 0010 has no Guid.
    db.insert(u"CorsiProp"_s,
              {u"NumDoma"_s, u"SedeInteressata"_s, u"GrupOpe"_s, u"Operatore"_s, u"Corso"_s, u"DenCorso"_s,
               u"CompoResp"_s, u"Guid"_s, u"OreStage"_s},
              {{7, 1001, u"A"_s, 12, u"0002"_s, u"SECONDO"_s, 2, u"{G2}"_s, 30},
               {7, 1001, u"A"_s, 12, u"0001"_s, u"PRIMO"_s, 2, u"{G1}"_s, QVariant()},
               {7, 1001, u"A"_s, 12, u"0010"_s, u"DECIMO"_s, 2, QVariant(), QVariant()},
               {7, 3, u"A"_s, 12, u"0050"_s, u"ALTRA SEDE"_s, QVariant(), QVariant(), QVariant()},
               {8, 1, u"A"_s, 12, u"0070"_s, u"ALTRA DOMANDA"_s, QVariant(), QVariant(), QVariant()}});
    // A single yearly cost row, for course 0002, which the deletion test expects to disappear
    // along with its course.
    db.insert(u"CorsiPropSpese"_s, {u"NumDoma"_s, u"SedeInteressata"_s, u"Corso"_s, u"ProgrAnno"_s},
              {{7, 1001, u"0002"_s, 1}});
}

/**
 * Counts the write locks (RESERVED, what BEGIN IMMEDIATE asks for) the engine is refused on the files
 * opened while it lives, through a layer put before the system's as the default: such a refusal is a
 * connection that meets another's transaction. A refused read lock is not counted: a reader meets any
 * commit, even one that ends before the writer begins.
 */
class LockScritturaRifiutati
{
public:
    // The instance must be built before any connection it is to watch is opened. Only files opened
    // after registration go through apri.
    LockScritturaRifiutati()
    {
        // A null name asks SQLite for the current default file layer, which every opening is then
        // handed on to.
        s_sistema = sqlite3_vfs_find(nullptr);
        // A whole copy, so every method except xOpen stays the system's own.
        m_vfs = *s_sistema;
        m_vfs.zName = "lock-rifiutati";
        m_vfs.xOpen = &apri;
        // The second argument makes this layer the default, so connections that name no layer use
        // it.
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~LockScritturaRifiutati()
    {
        // Unregistering, then registering the saved layer as default, puts SQLite back the way the
        // constructor found it. The static count and saved method table stay as they are.
        sqlite3_vfs_unregister(&m_vfs);
        sqlite3_vfs_register(s_sistema, 1);
    }
    // Copying is deleted because SQLite keeps the address of m_vfs while it is registered, so the
    // object must not be duplicated.
    LockScritturaRifiutati(const LockScritturaRifiutati &) = delete;
    LockScritturaRifiutati &operator=(const LockScritturaRifiutati &) = delete;

    // Read from the test thread while another thread's connection may be incrementing it, hence
    // the atomic counter.
    int conteggio() const { return s_rifiuti; }

private:
    /** The system's opening, then its file methods with a lock that counts refused write locks. */
    static int apri(sqlite3_vfs *, const char *nome, sqlite3_file *file, int flags, int *flagsUscita)
    {
        const int rc = s_sistema->xOpen(s_sistema, nome, file, flags, flagsUscita);
        // A failed open, or one that left no methods, is passed back untouched.
        if (rc != SQLITE_OK || !file->pMethods)
            return rc;
        // The first file opened supplies the table that is copied, with only xLock replaced. Every
        // later file of the same kind then shares that copy.
        if (!s_metodiSistema) {
            s_metodiSistema = file->pMethods;
            s_metodi = *file->pMethods;
            s_metodi.xLock = &blocca;
        }
        // A file whose methods are not the saved system table keeps its own table and is not
        // counted.
        if (file->pMethods == s_metodiSistema)
            file->pMethods = &s_metodi;
        return rc;
    }
    static int blocca(sqlite3_file *file, int livello)
    {
        // The lock is always decided by the system's method, and its result is returned unchanged.
        // The wrapper only looks at the outcome.
        const int rc = s_metodiSistema->xLock(file, livello);
        // Only SQLITE_BUSY on a RESERVED request counts. A refusal at another level, or an error
        // other than BUSY, leaves the count alone.
        if (rc == SQLITE_BUSY && livello == SQLITE_LOCK_RESERVED)
            ++s_rifiuti;
        return rc;
    }

    // The registered layer itself, which must live as long as the registration.
    sqlite3_vfs m_vfs;
    // Static because apri and blocca are plain function pointers that SQLite calls without this
    // object.
    static inline sqlite3_vfs *s_sistema = nullptr;
    static inline const sqlite3_io_methods *s_metodiSistema = nullptr;
    static inline sqlite3_io_methods s_metodi{};
    static inline std::atomic<int> s_rifiuti = 0;
};

// The column name is pasted into the SQL, while the course code is bound as a parameter. The tests
// use a null result to mean no such row is stored.
QVariant colonna(FixtureDatabase &db, const QString &corso, const QString &nome)
{
    return db.scalar(u"SELECT "_s + nome +
                         u" FROM CorsiProp WHERE NumDoma = 7 AND SedeInteressata = 1001 AND Corso = ?"_s,
                     {corso});
}

} // namespace

class TestCourseStore : public QObject
{
    Q_OBJECT

private slots:
    // The three seat 1001 courses come back as 0001, 0002, 0010 whatever order they were stored
    // in. The joined corsicompo.denominazione comes back null for 0002 here.
    void theSeatsCoursesInCodeOrder()
    {
        BancoCorsi banco;
        corsiMemorizzati(banco.db);
        CourseStore store(banco.connessione());
        const QList<CourseRow> corsi = store.seatCourses(7, 1001);
        QCOMPARE(corsi.size(), 3);
        QCOMPARE(corsi[0].corso(), u"0001"_s);
        QCOMPARE(corsi[1].corso(), u"0002"_s);
        QCOMPARE(corsi[2].corso(), u"0010"_s);
        QCOMPARE(corsi[1].value(u"CorsiProp.DenCorso"_s).toString(), u"SECONDO"_s);
        QCOMPARE(corsi[1].value(u"corsicompo.denominazione"_s).isNull(), true);
        QCOMPARE(store.count(7, 1001), 3);
        // A seat with no courses gives a count of zero and an empty list rather than an error.
        QCOMPARE(store.count(7, 2), 0);
        QVERIFY(store.seatCourses(7, 2).isEmpty());
        QCOMPARE(store.find({7, 1001, u"0010"_s})->value(u"CorsiProp.DenCorso"_s).toString(), u"DECIMO"_s);
        QVERIFY(!store.find({7, 1001, u"0003"_s}));
    }

    // Seat existence hangs on the application row in Domande. Once application 8 is deleted, its
    // seat 1 no longer exists.
    void aSeatExistsWhileItsApplicationDoes()
    {
        BancoCorsi banco;
        CourseStore store(banco.connessione());
        QVERIFY(store.seatExists(7, 1001));
        QVERIFY(!store.seatExists(7, 99));
        banco.db.execute(u"DELETE FROM Domande WHERE NumDoma = 8"_s);
        QVERIFY(!store.seatExists(8, 1));
    }

    void anInsertTakesTheSeatsNextCodeAndANewGuid()
    {
        BancoCorsi banco;
        corsiMemorizzati(banco.db);
        CourseStore store(banco.connessione());
        // Codes of other seats and other applications do not count.
        QCOMPARE(store.nextCode(7, 1001), u"0011"_s);
        // The highest code in seat 1001 of application 7 is 0010, so the next one is 0011. Seat 2
        // holds nothing, so it starts at 0001.
        QCOMPARE(store.nextCode(7, 2), u"0001"_s);
        CourseForm form = corsoValido();
        // The form's placeholder code; insert ignores it and assigns the seat's next code itself.
        form.lblCorso = u" ---- "_s;
        const InsertedCourse inserito = store.insert(buildCourseRecord(form));
        QVERIFY(!inserito.codiciEsauriti);
        QCOMPARE(inserito.corso, u"0011"_s);
        // 38 characters is a brace-wrapped 36-character GUID.
        QCOMPARE(inserito.guid.size(), 38);
        QCOMPARE(colonna(banco.db, u"0011"_s, u"Guid"_s).toString(), inserito.guid);
        QCOMPARE(colonna(banco.db, u"0011"_s, u"TotaleSpesa"_s).toDouble(), 7300.0);
        QCOMPARE(colonna(banco.db, u"0011"_s, u"CodGruppo"_s).toInt(), 42);

        // The same record inserted again takes 0012 and a fresh Guid, so codes and Guids are both
        // allocated per insert.
        const InsertedCourse secondo = store.insert(buildCourseRecord(form));
        QCOMPARE(secondo.corso, u"0012"_s);
        QVERIFY(secondo.guid != inserito.guid);
    }

    void aSeatWithoutCoursesStartsAt0001()
    {
        BancoCorsi banco;
        CourseStore store(banco.connessione());
        QCOMPARE(store.insert(buildCourseRecord(corsoValido())).corso, u"0001"_s);
    }

    // Once 9999 is taken there is no next code. The insert reports codiciEsauriti, returns an
    // empty code and writes no row, so the table keeps its single row.
    void aSeatHolding9999GetsNoFurtherCourse()
    {
        BancoCorsi banco;
        banco.db.insert(u"CorsiProp"_s, {u"NumDoma"_s, u"SedeInteressata"_s, u"Corso"_s},
                        {{7, 1001, u"9999"_s}});
        CourseStore store(banco.connessione());
        const InsertedCourse inserito = store.insert(buildCourseRecord(corsoValido()));
        QVERIFY(inserito.codiciEsauriti);
        QVERIFY(inserito.corso.isEmpty());
        QCOMPARE(banco.db.count(u"CorsiProp"_s), 1);
    }

    void twoConnectionsInsertingIntoOneSeatGetDifferentCodes()
    {
        BancoCorsi banco;
        const QString path = banco.db.path();
        const CourseRecord record = buildCourseRecord(corsoValido());
        constexpr int PerConnessione = 25;
        // Each thread appends only to its own list, so the two lists need no lock.
        QStringList codici[2];
        const auto inserisci = [&](int n) {
            Connection connessione;
            connessione.open(path, Connection::Mode::Shared);
            CourseStore store(connessione);
            for (int i = 0; i < PerConnessione; ++i)
                codici[n].append(store.insert(record).corso);
        };
        // Connection 0 inserts on a new thread while connection 1 inserts on this one, each
        // through its own shared-mode connection.
        std::thread altra(inserisci, 0);
        inserisci(1);
        altra.join();

        QStringList tutti = codici[0] + codici[1];
        tutti.sort();
        tutti.removeDuplicates();
        // 50 distinct codes, the highest being 0050 and the first 0001, means the codes are
        // exactly 0001 to 0050, with no duplicates and no gaps.
        QCOMPARE(tutti.size(), 2 * PerConnessione);
        QCOMPARE(tutti.last(), u"0050"_s);
        QCOMPARE(banco.db.count(u"CorsiProp"_s), 2 * PerConnessione);
    }

    void anInsertWaitsForTheOtherConnectionsInsertion()
    {
        BancoCorsi banco;
        const CourseRecord record = buildCourseRecord(corsoValido());
        // Built before the first connection opens, so that both connections' files go through the
        // counting layer.
        const LockScritturaRifiutati rifiuti;
        Connection prima;
        prima.open(banco.db.path(), Connection::Mode::Shared);
        CourseStore storePrima(prima);
        QString codiceSeconda;
        QString erroreSeconda;
        {
            // The first installation has computed and written its code but not yet committed.
            Transaction transazione(prima);
            // The first insert has met no other transaction, so nothing has been refused yet.
            QCOMPARE(storePrima.insert(record).corso, u"0001"_s);
            QCOMPARE(rifiuti.conteggio(), 0);
            // seconda is declared after transazione and is joined when the block ends, after the
            // commit below. Its two strings are only read once that join has happened.
            std::jthread seconda([&] {
                // The error is caught inside the thread, because an exception escaping a thread's
                // function ends the process. Catching it turns a failed insert into a failed
                // comparison.
                try {
                    Connection connessione;
                    connessione.open(banco.db.path(), Connection::Mode::Shared);
                    codiceSeconda = CourseStore(connessione).insert(record).corso;
                } catch (const RoutineError &errore) {
                    erroreSeconda = errore.description();
                }
            });
            // The second installation's insert has met the first's transaction.
            QTRY_VERIFY_WITH_TIMEOUT(rifiuti.conteggio() > 0, 60000);
            // Committing only after a refusal was counted proves the second insert waited on the
            // lock. Its code 0002 shows it computed the code after 0001 was committed.
            transazione.commit();
        }
        QCOMPARE(erroreSeconda, QString());
        QCOMPARE(codiceSeconda, u"0002"_s);
    }

    void anUpdateRewritesTheColumnsAndKeepsTheOthers()
    {
        BancoCorsi banco;
        corsiMemorizzati(banco.db);
        CourseStore store(banco.connessione());
        CourseForm form = corsoValido();
        form.lblCorso = u"0002"_s;
        form.txtNumAll = u"3"_s;
        // The row was just read and nothing changed it since, so even the cautious SeInvariata
        // write goes through.
        store.update(*store.find({7, 1001, u"0002"_s}), buildCourseRecord(form), Scrittura::SeInvariata);
        QCOMPARE(colonna(banco.db, u"0002"_s, u"DenCorso"_s).toString(), u"Azione di sostegno individuale"_s);
        QCOMPARE(colonna(banco.db, u"0002"_s, u"NumAll"_s).toInt(), 3);
        QCOMPARE(colonna(banco.db, u"0002"_s, u"AllieviSpesa"_s).toInt(), 3);
        QCOMPARE(colonna(banco.db, u"0002"_s, u"Guid"_s).toString(), u"{G2}"_s);
        // Guid and OreStage are not among the editor's columns, so they keep their stored values
        // {G2} and 30.
        QCOMPARE(colonna(banco.db, u"0002"_s, u"OreStage"_s).toInt(), 30);
        QCOMPARE(colonna(banco.db, u"0001"_s, u"DenCorso"_s).toString(), u"PRIMO"_s);
        QCOMPARE(banco.db.count(u"CorsiPropSpese"_s), 1);
    }

    void anUpdateOfACourseTheOtherConnectionDeletedWritesNothing()
    {
        BancoCorsi banco;
        corsiMemorizzati(banco.db);
        CourseStore store(banco.connessione());
        const CourseRow letta = *store.find({7, 1001, u"0002"_s});
        banco.db.execute(
            u"DELETE FROM CorsiProp WHERE NumDoma = 7 AND SedeInteressata = 1001 AND Corso = '0002'"_s);
        CourseForm form = corsoValido();
        form.lblCorso = u"0002"_s;
        QCOMPARE(
            errorOf([&] { store.update(letta, buildCourseRecord(form), Scrittura::Sovrascrivi); }).number(),
            ErrorCode::RowDeletedMeanwhile);
        QCOMPARE(banco.db.count(u"CorsiProp"_s), 4);
        QVERIFY(colonna(banco.db, u"0002"_s, u"Corso"_s).isNull());
    }

    void aDeletedCourseIsStoredAgainWithItsGuid()
    {
        BancoCorsi banco;
        corsiMemorizzati(banco.db);
        CourseStore store(banco.connessione());
        banco.db.execute(u"DELETE FROM CorsiProp WHERE Corso = '0002'"_s);
        CourseForm form = corsoValido();
        form.lblCorso = u"0002"_s;
        // Reinserting under the read Guid restores the course with that same Guid.
        QVERIFY(store.reinsert(buildCourseRecord(form), u"{G2}"_s));
        QCOMPARE(colonna(banco.db, u"0002"_s, u"Guid"_s).toString(), u"{G2}"_s);
        QCOMPARE(colonna(banco.db, u"0002"_s, u"TotOreIter"_s).toInt(), 200);

        banco.db.execute(u"DELETE FROM CorsiProp WHERE Corso = '0010'"_s);
        form.lblCorso = u"0010"_s;
        // An empty Guid stores the course again with a null Guid, while the row itself is written.
        QVERIFY(store.reinsert(buildCourseRecord(form), QString()));
        QVERIFY(colonna(banco.db, u"0010"_s, u"Guid"_s).isNull());
        QVERIFY(!colonna(banco.db, u"0010"_s, u"Corso"_s).isNull());
    }

    void aDeletedCourseWhoseCodeAnotherCourseTookIsNotStoredAgain()
    {
        BancoCorsi banco;
        corsiMemorizzati(banco.db);
        CourseStore store(banco.connessione());
        banco.db.execute(u"UPDATE CorsiProp SET Guid = '{ALTRO}', DenCorso = 'ALTRO' WHERE Corso = '0002'"_s);
        CourseForm form = corsoValido();
        form.lblCorso = u"0002"_s;
        // Code 0002 now holds a course with another Guid, so reinsert returns false and leaves
        // that course unchanged; all five rows remain.
        QVERIFY(!store.reinsert(buildCourseRecord(form), u"{G2}"_s));
        QCOMPARE(colonna(banco.db, u"0002"_s, u"Guid"_s).toString(), u"{ALTRO}"_s);
        QCOMPARE(colonna(banco.db, u"0002"_s, u"DenCorso"_s).toString(), u"ALTRO"_s);
        QCOMPARE(banco.db.count(u"CorsiProp"_s), 5);
    }

    void aDeletionTakesTheYearlyCostsAndReportsACourseAlreadyGone()
    {
        BancoCorsi banco;
        corsiMemorizzati(banco.db);
        CourseStore store(banco.connessione());
        const CourseRow letta = *store.find({7, 1001, u"0002"_s});
        // Removing 0002 takes its CorsiPropSpese row too. A second removal of the same read row
        // reports NoCurrentRecord and deletes nothing further.
        store.remove(letta);
        QCOMPARE(store.count(7, 1001), 2);
        QCOMPARE(banco.db.count(u"CorsiPropSpese"_s), 0);
        QCOMPARE(errorOf([&] { store.remove(letta); }).number(), ErrorCode::NoCurrentRecord);
        QCOMPARE(banco.db.count(u"CorsiProp"_s), 4);
    }

    void anUpdateWritesOverAnotherConnectionsSaveOnlyWhenToldTo_data()
    {
        QTest::addColumn<QString>("modifica");
        QTest::addColumn<bool>("sovrascrivere");
        QTest::addColumn<bool>("scritto");
        // A changed column the editor writes blocks SeInvariata. Setting a value to Null also
        // counts as a change. Sovrascrivi writes over both.
        QTest::newRow("a written column") << u"NumAll = 9"_s << false << false;
        QTest::newRow("a value made Null") << u"CompoResp = NULL"_s << false << false;
        QTest::newRow("told to write over it") << u"NumAll = 9"_s << true << true;
        // A change to OreStage, which the editor does not write, neither blocks the update nor is
        // lost.
        QTest::newRow("a column the editor does not write") << u"OreStage = 99"_s << false << true;
    }
    void anUpdateWritesOverAnotherConnectionsSaveOnlyWhenToldTo()
    {
        QFETCH(QString, modifica);
        QFETCH(bool, sovrascrivere);
        QFETCH(bool, scritto);
        const Scrittura scrittura = sovrascrivere ? Scrittura::Sovrascrivi : Scrittura::SeInvariata;
        BancoCorsi banco;
        corsiMemorizzati(banco.db);
        CourseStore store(banco.connessione());
        const CourseRow letta = *store.find({7, 1001, u"0002"_s});
        Connection altra;
        altra.open(banco.db.path(), Connection::Mode::Shared);
        altra.execute(u"UPDATE CorsiProp SET "_s + modifica + u" WHERE Corso = '0002'"_s);
        // The other connection is closed before the update, so its change is committed and it
        // holds no lock.
        altra.close();

        CourseForm form = corsoValido();
        form.lblCorso = u"0002"_s;
        if (scritto) {
            store.update(letta, buildCourseRecord(form), scrittura);
        } else {
            bool rifiutato = false;
            try {
                store.update(letta, buildCourseRecord(form), scrittura);
            } catch (const RigaModificataAltrove &) {
                rifiutato = true;
            }
            QVERIFY(rifiutato);
        }
        QCOMPARE(colonna(banco.db, u"0002"_s, u"DenCorso"_s).toString(),
                 scritto ? u"Azione di sostegno individuale"_s : u"SECONDO"_s);
        QCOMPARE(colonna(banco.db, u"0002"_s, u"Guid"_s).toString(), u"{G2}"_s);
        if (modifica.startsWith(u"OreStage"_s))
            QCOMPARE(colonna(banco.db, u"0002"_s, u"OreStage"_s).toInt(), 99);
    }

    void anotherCourseUnderTheSameCodeIsNeitherWrittenNorDeleted_data()
    {
        QTest::addColumn<QVariant>("guidLetto");
        QTest::addColumn<QVariant>("guidOra");
        QTest::addColumn<bool>("stessoCorso");
        const QVariant nessuno;
        // Matching Guids, or a Guid stored as Null now, or Null on both sides, all count as the
        // same course.
        QTest::newRow("the course read") << QVariant(u"{G2}"_s) << QVariant(u"{G2}"_s) << true;
        QTest::newRow("a stored Null Guid") << QVariant(u"{G2}"_s) << nessuno << true;
        QTest::newRow("both Null") << nessuno << nessuno << true;
        // A different Guid, or a Guid where none was read, means another course has taken the
        // code.
        QTest::newRow("another course") << QVariant(u"{G2}"_s) << QVariant(u"{NUOVO}"_s) << false;
        QTest::newRow("a Guid where none was read") << nessuno << QVariant(u"{NUOVO}"_s) << false;
    }
    void anotherCourseUnderTheSameCodeIsNeitherWrittenNorDeleted()
    {
        QFETCH(QVariant, guidLetto);
        QFETCH(QVariant, guidOra);
        QFETCH(bool, stessoCorso);
        BancoCorsi banco;
        banco.db.insert(u"CorsiProp"_s,
                        {u"NumDoma"_s, u"SedeInteressata"_s, u"GrupOpe"_s, u"Operatore"_s, u"Corso"_s,
                         u"DenCorso"_s, u"Guid"_s},
                        {{7, 1001, u"A"_s, 12, u"0002"_s, u"SECONDO"_s, guidLetto}});
        CourseStore store(banco.connessione());
        const CourseRow letta = *store.find({7, 1001, u"0002"_s});
        // The other installation deleted the course and stored one that took its code.
        Connection altra;
        altra.open(banco.db.path(), Connection::Mode::Shared);
        altra.execute(u"DELETE FROM CorsiProp"_s);
        // The new row has the same code and the same description, so only its Guid tells it apart
        // from the row read.
        altra.execute(
            u"INSERT INTO CorsiProp (NumDoma, SedeInteressata, GrupOpe, Operatore, Corso, DenCorso, "
            u"Guid) VALUES (7, 1001, 'A', 12, '0002', 'SECONDO', ?)"_s,
            {guidOra});
        altra.close();

        CourseForm form = corsoValido();
        form.lblCorso = u"0002"_s;
        if (stessoCorso) {
            store.update(letta, buildCourseRecord(form), Scrittura::SeInvariata);
            QCOMPARE(colonna(banco.db, u"0002"_s, u"DenCorso"_s).toString(),
                     u"Azione di sostegno individuale"_s);
            store.remove(letta);
            QCOMPARE(store.count(7, 1001), 0);
        } else {
            // For another course, even Sovrascrivi refuses, and remove reports NoCurrentRecord.
            // The new row keeps its description and Guid.
            QCOMPARE(errorOf([&] {
                         store.update(letta, buildCourseRecord(form), Scrittura::Sovrascrivi);
                     }).number(),
                     ErrorCode::RowDeletedMeanwhile);
            QCOMPARE(errorOf([&] { store.remove(letta); }).number(), ErrorCode::NoCurrentRecord);
            QCOMPARE(colonna(banco.db, u"0002"_s, u"DenCorso"_s).toString(), u"SECONDO"_s);
            QCOMPARE(colonna(banco.db, u"0002"_s, u"Guid"_s), guidOra);
        }
    }

    void aGuidIsFoundWhereverTheApplicationNowHoldsIt()
    {
        BancoCorsi banco;
        corsiMemorizzati(banco.db);
        // The course with Guid {G2} is moved to seat 3 under code 0051.
        banco.db.execute(u"UPDATE CorsiProp SET SedeInteressata = 3, Corso = '0051' WHERE Guid = '{G2}'"_s);
        CourseStore store(banco.connessione());
        // The lookup searches every seat of the application and returns the course's current key.
        const std::optional<CourseKey> spostato = store.findGuid(7, u"{G2}"_s);
        QVERIFY(spostato);
        QCOMPARE(spostato->numDoma, 7);
        QCOMPARE(spostato->sede, 3);
        QCOMPARE(spostato->corso, u"0051"_s);
        QVERIFY(!store.findGuid(7, u"{G9}"_s));
        // Only the application's own courses count.
        QVERIFY(!store.findGuid(8, u"{G1}"_s));
    }
};

// Runs the tests without a GUI application object, since the store needs no widgets.
QTEST_GUILESS_MAIN(TestCourseStore)
#include "tst_CourseStore.moc"
