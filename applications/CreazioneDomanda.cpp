/*
 * Turns a reply of the number service into an application number and writes the new application
 * into the courses database; it also builds the request body and the creation's message texts.
 * CreaDomanda drives the writing inside one transaction: it inserts the Domande row,
 * CopiaDatiOperatore fills that row from the operator's CorsiOper row, and
 * CompilaU_SediInteressate copies the operator's seats. The seats go through eseguiFotografia,
 * which can ask the user to retry. colonne reads a table's column names in order, which the
 * positional copy relies on.
 */
#include "applications/CreazioneDomanda.h"

#include "core/data/Connection.h"
#include "core/net/FormEncoding.h"
#include "core/services/RoutineError.h"
#include "core/services/Services.h"
#include "core/text/TextRoutines.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace kx {

namespace {

const QString CrLf = u"\r\n"_s;

/** The columns of a table in their order. */
QStringList colonne(Connection &corsiDB, const QString &tabella)
{
    // WHERE 0 matches no row, so the query yields only the column list in table order, whatever
    // the table holds.
    const QueryResult result = corsiDB.query(u"SELECT * FROM "_s + quotedIdentifier(tabella) + u" WHERE 0"_s);
    QStringList names;
    for (const ColumnInfo &column : result.columns)
        names << column.name;
    return names;
}

/** Runs a snapshot statement; a failure offers Retry, and Cancel passes the failure on. */
void eseguiFotografia(Connection &corsiDB, Prompt &prompt, const QString &sql, const QVariantList &params)
{
    // Reruns the same statement with the same parameters until it succeeds or the user declines.
    // Only RoutineError is caught, so any other exception leaves at once.
    for (;;) {
        try {
            corsiDB.execute(sql, params);
            return;
        } catch (const RoutineError &error) {
            const Prompt::Answer answer =
                prompt.ask(Prompt::Icon::Warning, Prompt::Buttons::RetryCancel, QString(),
                           MessaggiCreazione::erroreSediInteressate(error.number(), error.description()));
            // Any answer but Retry rethrows the original error, so the caller sees the failure
            // itself rather than the user's choice.
            if (answer != Prompt::Answer::Retry)
                throw;
        }
    }
}

} // namespace

QByteArray corpoRichiestaNumero(const QString &grupOpe, const QString &operatore, const QString &email)
{
    // compo is always sent empty and applicativo is fixed; only the three arguments vary, each
    // encoded by formValue.
    return "gruppo=" + formValue(grupOpe) + "&codice=" + formValue(operatore) +
           "&compo=&applicativo=KX58TORVA&email=" + formValue(email);
}

std::optional<qint32> numeroDomandaRicevuto(const QString &risposta, int statoHttp)
{
    constexpr int PrimoStatoDiErrore = 400;
    // An HTTP error status rejects the reply before its text is looked at.
    if (statoHttp >= PrimoStatoDiErrore)
        return std::nullopt;
    const QString testo = trimBlanks(risposta);
    // The 10-character cap keeps toLongLong within qint64, so the range test below sees the true
    // value. "2147483648" passes here and is refused there, while an 11-digit text never gets that
    // far.
    if (testo.isEmpty() || testo.size() > 10)
        return std::nullopt;
    // Only ASCII digits pass, so a sign, a decimal point or an inner blank rejects the reply; " 42
    // " becomes 42 after trimming.
    for (const QChar c : testo) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const qint64 valore = testo.toLongLong();
    // Zero is not a number either: "0" and "0000" both yield nothing.
    if (valore < 1 || valore > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(valore);
}

void CopiaDatiOperatore(Connection &corsiDB, const DatiNuovaDomanda &dati)
{
    // The copy pairs columns by index, never by name, so adding or reordering a column in either
    // table shifts what is copied.
    const QStringList operatore = colonne(corsiDB, u"CorsiOper"_s);
    const QStringList domanda = colonne(corsiDB, u"Domande"_s);
    const QueryResult riga = corsiDB.query(u"SELECT * FROM CorsiOper WHERE GrupOpe=? AND Operatore=?"_s,
                                           {dati.grupOpe, dati.operatore});
    // A missing CorsiOper row for the operator is an error, not an empty copy.
    if (riga.rows.isEmpty())
        throw RoutineError(ErrorCode::NoCurrentRecord);
    const qsizetype n = operatore.size();
    QStringList assegnazioni;
    QVariantList valori;
    // The first two and the last CorsiOper columns are skipped. With 8 columns, n is 8 and p runs
    // from 2 to 6, writing Domande columns 5 to 9. Domande then needs at least 10 columns, or
    // ItemNotFound is thrown before any update.
    for (qsizetype p = 2; p <= n - 2; ++p) {
        if (p + 3 >= domanda.size())
            throw RoutineError(ErrorCode::ItemNotFound);
        assegnazioni << quotedIdentifier(domanda[p + 3]) + u"=?"_s;
        valori << riga.rows.front().value(p);
    }
    // With fewer than four CorsiOper columns the loop never runs and nothing is updated.
    if (assegnazioni.isEmpty())
        return;
    // The key goes last, matching the placeholder of the WHERE clause.
    valori << dati.numDoma;
    corsiDB.execute(u"UPDATE Domande SET "_s + assegnazioni.join(u", "_s) + u" WHERE NumDoma=?"_s, valori);
}

void CompilaU_SediInteressate(Connection &corsiDB, Prompt &prompt, const DatiNuovaDomanda &dati)
{
    // Both statements bind the same three values: the new number as the first selected value, then
    // group and operator for the WHERE clause.
    const QVariantList params{dati.numDoma, dati.grupOpe, dati.operatore};
    // Component seats come from QryCompo with their own address and contact data.
    eseguiFotografia(corsiDB, prompt,
                     u"INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, "
                     u"TipoCompo, Denominazione, CodComune, Cap, Indirizzo, Tel, Fax, StatoEstero, "
                     u"CittaEstero, Email, Riferimento) "
                     u"SELECT ?, Componente, GrupOpe, Operatore, TipoCompo, \"CorsiCompo.Denominazione\", "
                     u"CodComune, Cap, Indirizzo, Tel, Fax, StatoEstero, CittaEstero, Email, Riferimento "
                     u"FROM QryCompo WHERE GrupOpe=? AND Operatore=?"_s,
                     params);
    // Occasional seats come from QrySediOccUtil; DISTINCT collapses repeated rows, and foreign
    // state, foreign city, e-mail and reference are written as empty strings.
    eseguiFotografia(corsiDB, prompt,
                     u"INSERT INTO CorsiSediInteressate (NumDoma, GrupOpe, Operatore, SedeInteressata, "
                     u"TipoCompo, Denominazione, CodComune, Cap, Indirizzo, Tel, Fax, StatoEstero, "
                     u"CittaEstero, Email, Riferimento) "
                     u"SELECT DISTINCT ?, GrupOpe, Operatore, \"CorsiSediOccUtil.SedeOcc\", TipoCompo, "
                     u"\"CorsiSediOcc.Denominazione\", CodComune, Cap, Indirizzo, Tel, Fax, '', '', '', '' "
                     u"FROM QrySediOccUtil WHERE GrupOpe=? AND Operatore=?"_s,
                     params);
}

void CreaDomanda(Connection &corsiDB, Prompt &prompt, const DatiNuovaDomanda &dati)
{
    // The commit is reached only when the insert, the copy and both snapshots have all succeeded.
    Transaction transaction(corsiDB);
    const QVariant ultima =
        corsiDB.scalar(u"SELECT MAX(Domanda) FROM Domande WHERE GrupOpe=? AND Operatore=?"_s,
                       {dati.grupOpe, dati.operatore});
    // MAX over no rows is NULL, so an operator's first application gets 1; after a highest of 7
    // the new one gets 8.
    const qint32 domanda = (ultima.isValid() && !ultima.isNull() ? ultima.toInt() : 0) + 1;
    // The previous-application and directive fields start as empty strings, and the printed and
    // transmitted flags start as 0.
    corsiDB.execute(u"INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, DomPrece, GGPrece, "
                    u"MMPrece, AAAAPrece, DomPROV, Direttiva, AnnoDirettiva, DomandaStampata, "
                    u"DomandaTrasmessa) VALUES (?, ?, ?, ?, ?, '', '', '', '', '', '', '', 0, 0)"_s,
                    {dati.numDoma, dati.grupOpe, dati.operatore, dati.prov, domanda});
    // The row must exist first, since the copy updates it by NumDoma.
    CopiaDatiOperatore(corsiDB, dati);
    CompilaU_SediInteressate(corsiDB, prompt, dati);
    transaction.commit();
}

QString indirizzoCertificato(const QString &indirizzoServer)
{
    // The path is appended as is, so a trailing slash in indirizzoServer gives a doubled slash.
    return indirizzoServer + u"/fpl/procedure-sw/certificato.html"_s;
}

namespace MessaggiCreazione {

QString numeroNonRitirato(const QString &indirizzoServer, const QString &proxy)
{
    return u"Ritiro del numero di registrazione nuova domanda dal server "_s + indirizzoServer + proxy +
           u" non riuscito."_s + CrLf + u"E' pertanto impossibile inserire la domanda."_s;
}

QString emailNecessaria()
{
    return u"E' necessario specificare un indirizzo e-mail per procedere."_s + CrLf + u"Specificarlo ora?"_s;
}

QString impossibileContinuare()
{
    return u"E' impossibile continuare."_s + CrLf + u"Trasmissione interrotta."_s;
}

QString erroreConnessione(const QString &indirizzoServer, const QString &percorsoServizio)
{
    return u"Si è verificato un errore in fase di connessione con il server "_s + indirizzoServer +
           u" (servizio: "_s + percorsoServizio +
           u"), è probabile che si tratti di un errore temporaneo, Riprovare?"_s;
}

QString certificato(const QString &indirizzoServer, const QString &proxy)
{
    return u"L'errore che si è verificato potrebbe essere causato dalla mancanza di autorizzazione per "
           u"accedere al server "_s +
           indirizzoServer + proxy + u". Per avere l'autorizzazione è necessario: "_s + CrLf +
           u"  - avere installato Microsoft Internet Explorer 4.01 o superiore "_s + CrLf +
           u"  - avere installato il certificato di autorizzazione per l'accesso al server "_s +
           indirizzoServer + u"."_s + CrLf +
           u"Se è necessario reinstallare il certificato di autorizzazione, riscaricarlo da Internet "
           u"dall'indirizzo: "_s +
           CrLf + CrLf + indirizzoCertificato(indirizzoServer) + CrLf + CrLf +
           u"Per ulteriori chiarimenti, contattare il servizio di assistenza T.U.Z."_s +
           u"Impossibile continuare con l'esecuzione dell'applicativo, il programma verrà terminato."_s;
}

QString numeroNonValido(const QString &indirizzoServer, const QString &percorsoServizio)
{
    return u"Numero registrazione Nuova Domanda non valido, o impossibile da recuperare. Si è verificato un "
           u"errore sul server "_s +
           indirizzoServer +
           u" in fase di acquisizione del numero di registrazione per la nuova proposta (servizio:"_s +
           percorsoServizio + u"). Contattare il servizio di assistenza TUZ riportando questo messaggio"_s;
}

QString erroreSediInteressate(int numero, const QString &descrizione)
{
    // The error number and description sit on lines of their own, ahead of the retry request.
    return u"Errore in CompilaU_SediInteressate "_s + QString::number(numero) + CrLf + descrizione + CrLf +
           CrLf + u"Si è verificato un errore imprevisto,"_s +
           u"scegliere riprova per ritentare l'operazione."_s;
}

} // namespace MessaggiCreazione

} // namespace kx
