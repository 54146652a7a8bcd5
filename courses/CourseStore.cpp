/*
 * Reads and writes proposed courses in CorsiProp, reading through the QryCorsi view. Every
 * statement is built from courseColumns(), so its placeholders and the value lists bound to them
 * share one column order. Reads return CourseRow objects that share a single column-index map.
 * Writes find the row by the key and the Guid read earlier, so a row replaced under the same key
 * is not touched. insert and update read and write inside one Transaction.
 */
#include "courses/CourseStore.h"

#include "core/data/Connection.h"
#include "core/services/RoutineError.h"

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

/** The start of an INSERT of the 26 columns and Guid, and the placeholders of their values. */
QString inserimento()
{
    return u"INSERT INTO CorsiProp ("_s + courseColumns().join(u", "_s) + u", Guid) "_s;
}
QString segnapostiInserimento()
{
    // One placeholder per column plus one for Guid: with 26 columns, 27 question marks.
    return QStringList(courseColumns().size() + 1, u"?"_s).join(u", "_s);
}

QString istruzioneInserimento()
{
    return inserimento() + u"VALUES ("_s + segnapostiInserimento() + u')';
}

/** The INSERT of a course again, only while no course holds its key. */
QString istruzioneReinserimento()
{
    // SELECT of bound values stands in for VALUES so that the WHERE NOT EXISTS can drop the row.
    // The binding is the 27 values, then the three key values.
    return inserimento() + u"SELECT "_s + segnapostiInserimento() +
           u" WHERE NOT EXISTS (SELECT 1 FROM CorsiProp WHERE NumDoma = ? AND SedeInteressata = ? AND "
           u"Corso = ?)"_s;
}

/**
 * The course the editor read: its key, and its Guid unless another course took the key meanwhile. A
 * stored Null Guid matches as the key alone did; a Null Guid read matches only a stored Null.
 */
const QString CondizioneCorsoLetto =
    u" WHERE NumDoma = ? AND SedeInteressata = ? AND Corso = ? AND (Guid IS NULL OR Guid = ?)"_s;

QString istruzioneAggiornamento()
{
    QStringList assegnazioni;
    for (const QString &colonna : courseColumns())
        assegnazioni.append(colonna + u" = ?"_s);
    // The 26 assignments come before the four condition placeholders, so the binding is the
    // record's 26 values followed by corsoLetto's four.
    return u"UPDATE CorsiProp SET "_s + assegnazioni.join(u", "_s) + CondizioneCorsoLetto;
}

/** The key and the Guid of the course as read, the values of CondizioneCorsoLetto. */
QVariantList corsoLetto(const CourseRow &letta)
{
    // Same order as the placeholders of CondizioneCorsoLetto: NumDoma, SedeInteressata, Corso,
    // Guid.
    return {letta.value(u"NumDoma"_s), letta.value(u"SedeInteressata"_s), letta.corso(),
            letta.value(u"Guid"_s)};
}

/** The 26 columns as read through QryCorsi, which names the course's own name "CorsiProp.DenCorso". */
QVariantList colonneLette(const CourseRow &letta)
{
    QVariantList valori;
    for (const QString &colonna : courseColumns())
        valori.append(letta.value(colonna == u"DenCorso"_s ? u"CorsiProp.DenCorso"_s : colonna));
    return valori;
}

QList<CourseRow> righe(const QueryResult &risultato)
{
    // One map of lower-cased column names to positions, shared by every row rather than copied
    // into each. An empty result gives an empty list.
    auto colonne = std::make_shared<QHash<QString, int>>();
    for (int i = 0; i < risultato.columns.size(); ++i)
        colonne->insert(risultato.columns[i].name.toLower(), i);
    QList<CourseRow> corsi;
    corsi.reserve(risultato.rows.size());
    for (const QVariantList &riga : risultato.rows)
        corsi.append(CourseRow(colonne, riga));
    return corsi;
}

QVariantList chiave(const CourseKey &key)
{
    return {key.numDoma, key.sede, key.corso};
}

} // namespace

CourseStore::CourseStore(Connection &db) : m_db(db) {}

QList<CourseRow> CourseStore::seatCourses(qint32 numDoma, qint32 sede)
{
    return righe(
        m_db.query(u"SELECT * FROM QryCorsi WHERE NumDoma = ? AND SedeInteressata = ? ORDER BY Corso"_s,
                   {numDoma, sede}));
}

QStringList CourseStore::seatCodes(qint32 numDoma, qint32 sede)
{
    QStringList codici;
    const QueryResult risultato =
        m_db.query(u"SELECT Corso FROM CorsiProp WHERE NumDoma = ? AND SedeInteressata = ? ORDER BY Corso"_s,
                   {numDoma, sede});
    codici.reserve(risultato.rows.size());
    for (const QVariantList &riga : risultato.rows)
        codici.append(riga.value(0).toString());
    return codici;
}

std::optional<CourseRow> CourseStore::find(const CourseKey &key)
{
    const QList<CourseRow> trovati = righe(m_db.query(
        u"SELECT * FROM QryCorsi WHERE NumDoma = ? AND SedeInteressata = ? AND Corso = ?"_s, chiave(key)));
    if (trovati.isEmpty())
        return std::nullopt;
    // If several rows match the key, the first returned is used.
    return trovati.front();
}

int CourseStore::count(qint32 numDoma, qint32 sede)
{
    return m_db
        .scalar(u"SELECT COUNT(*) FROM CorsiProp WHERE NumDoma = ? AND SedeInteressata = ?"_s,
                {numDoma, sede})
        .toInt();
}

bool CourseStore::seatExists(qint32 numDoma, qint32 sede)
{
    return m_db.scalar(u"SELECT COUNT(*) FROM Domande D JOIN CorsiSediInteressate S ON S.NumDoma = D.NumDoma "
                       u"WHERE D.NumDoma = ? AND S.SedeInteressata = ?"_s,
                       {numDoma, sede})
               .toInt() > 0;
}

std::optional<CourseKey> CourseStore::findGuid(qint32 numDoma, const QString &guid)
{
    // ORDER BY with LIMIT 1 fixes the answer when several rows share the Guid: the lowest seat,
    // then the lowest code.
    const QueryResult trovato =
        m_db.query(u"SELECT SedeInteressata, Corso FROM CorsiProp WHERE NumDoma = ? AND Guid = ? "
                   u"ORDER BY SedeInteressata, Corso LIMIT 1"_s,
                   {numDoma, guid});
    if (trovato.rows.isEmpty())
        return std::nullopt;
    const QVariantList &riga = trovato.rows.front();
    return CourseKey{numDoma, riga.value(0).toInt(), riga.value(1).toString()};
}

std::optional<QString> CourseStore::nextCode(qint32 numDoma, qint32 sede)
{
    // The highest code only: codes are digits, so the one with the greatest number.
    const QVariant ultimo =
        m_db.scalar(u"SELECT Corso FROM CorsiProp WHERE NumDoma = ? AND SedeInteressata = ? "
                    u"ORDER BY CAST(Corso AS INTEGER) DESC LIMIT 1"_s,
                    {numDoma, sede});
    return nextCourseCode(ultimo.isNull() ? QStringList() : QStringList{ultimo.toString()});
}

InsertedCourse CourseStore::insert(const CourseRecord &record)
{
    const QVariant numDoma = record.value(u"NumDoma"_s);
    const QVariant sede = record.value(u"SedeInteressata"_s);
    // The code is read and the row inserted in one transaction. The early return for exhausted
    // codes comes before commit, so nothing is written.
    Transaction transazione(m_db);
    const std::optional<QString> codice = nextCode(numDoma.toInt(), sede.toInt());
    if (!codice)
        return {true, {}, {}};

    InsertedCourse inserito{false, *codice, newCourseGuid()};
    QVariantList valori = record.values;
    // The record's Corso slot gets the new code, and the Guid goes last to match the column list
    // of the INSERT.
    valori[courseColumns().indexOf(u"Corso"_s)] = inserito.corso;
    valori.append(inserito.guid);
    m_db.execute(istruzioneInserimento(), valori);
    transazione.commit();
    return inserito;
}

void CourseStore::update(const CourseRow &letta, const CourseRecord &record, Scrittura scrittura)
{
    const QVariantList corso = corsoLetto(letta);
    Transaction transazione(m_db);
    // The stored row is read inside the write's transaction and with the UPDATE's own condition,
    // so the comparison and the write see the same row.
    const QueryResult memorizzata = m_db.query(
        u"SELECT "_s + courseColumns().join(u", "_s) + u" FROM CorsiProp"_s + CondizioneCorsoLetto, corso);
    if (memorizzata.rows.isEmpty())
        throw RoutineError(ErrorCode::RowDeletedMeanwhile);
    verificaRiga(scrittura, memorizzata.rows.front(), colonneLette(letta));
    m_db.execute(istruzioneAggiornamento(), record.values + corso);
    transazione.commit();
}

void CourseStore::remove(const CourseRow &letta)
{
    // A single statement without a transaction. Zero rows affected means no row holds that key
    // with the Guid read.
    if (m_db.execute(u"DELETE FROM CorsiProp"_s + CondizioneCorsoLetto, corsoLetto(letta)) == 0)
        throw RoutineError(ErrorCode::NoCurrentRecord);
}

bool CourseStore::reinsert(const CourseRecord &record, const QString &guid)
{
    // One statement: a course stored under the key meanwhile is found, never met as a duplicate key.
    const QVariantList chiave{record.value(u"NumDoma"_s), record.value(u"SedeInteressata"_s),
                              record.value(u"Corso"_s)};
    // An empty guid is bound as Null. The affected-row count is 1 when the row was stored and 0
    // when the key was taken.
    return m_db.execute(istruzioneReinserimento(),
                        record.values + QVariantList{guid.isEmpty() ? QVariant() : QVariant(guid)} + chiave) >
           0;
}
