/*
 * Saves the course editor's form through CourseStore and handles concurrent changes by other
 * installations. AggQuery loops over scrivi: it first writes only if the row is unchanged, and on
 * a conflict asks whether to overwrite. Other errors offer a retry, except a vanished row of an
 * existing course, which goes to rigaCancellata. That path checks the seat, a move found by Guid
 * and the code before offering to store the course again. Occupato reports the busy state and
 * progress through optional hooks for each attempt.
 */
#include "courses/CourseWriter.h"

#include "applications/SezioneFrame.h"
#include "core/services/ErrorBoxes.h"
#include "core/services/RoutineError.h"
#include "core/services/Services.h"
#include "core/text/TextRoutines.h"

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

const QString TestoRecordCancellato =
    u"Il record che si sta cercando di aggiornare è stato cancellato da un altro "
    u"operatore.\r\nReinserire il record?"_s;

/** Keeps the busy pointer and the bar for the length of one attempt, whatever way it ends. */
class Occupato
{
public:
    // Each hook may be empty and is checked before use. The reference requires the Hooks to
    // outlive the object.
    explicit Occupato(const CourseWriter::Hooks &hooks) : m_hooks(hooks)
    {
        if (m_hooks.occupato)
            m_hooks.occupato(true);
    }
    // Also runs when an exception leaves the attempt, so an error never leaves the busy state on.
    ~Occupato()
    {
        if (m_hooks.occupato)
            m_hooks.occupato(false);
    }
    Occupato(const Occupato &) = delete;
    Occupato &operator=(const Occupato &) = delete;

    void passo(int valore) const
    {
        if (m_hooks.avanzamento)
            m_hooks.avanzamento(valore);
    }

private:
    const CourseWriter::Hooks &m_hooks;
};

} // namespace

QString testoCorsoSpostato(const CourseKey &dove)
{
    // Example: sede 3 and corso "0012" give "... nella sede 3 con il codice 0012.", followed by
    // the closing line.
    return u"Il corso è stato spostato da un altro operatore nella sede "_s + QString::number(dove.sede) +
           u" con il codice "_s + dove.corso + u".\r\nLe modifiche non sono state salvate."_s;
}

QString testoCodiceOccupato(const QString &corso)
{
    return u"Il corso è stato cancellato da un altro operatore e il codice "_s + corso +
           u" è ora di un altro corso.\r\nLe modifiche non sono state salvate."_s;
}

CourseWriter::CourseWriter(CourseStore &store, const Services &services, Hooks hooks)
    : m_store(store), m_services(services), m_hooks(std::move(hooks))
{
}

ScritturaCorso CourseWriter::scrivi(const CourseForm &form, bool nuovo, const std::optional<CourseRow> &letta,
                                    Scrittura scrittura)
{
    // Progress goes to 0, then through 1 to Passi - 1 once the record is built, and to Passi after
    // the write. An exception skips the last step.
    const Occupato occupato(m_hooks);
    occupato.passo(0);
    const CourseRecord record = buildCourseRecord(form);
    // The record is whole before anything is written: the bar's groups of columns are done.
    for (int passo = 1; passo < Passi; ++passo)
        occupato.passo(passo);
    QString corso = form.lblCorso;
    if (nuovo) {
        const InsertedCourse inserito = m_store.insert(record);
        // With no code left, the message is shown here and an empty result is returned rather than
        // thrown.
        if (inserito.codiciEsauriti) {
            m_services.prompt.critical(TitoloInserimentoCorso, TestoCodiciEsauriti);
            return {};
        }
        // A new course takes the code the store assigned, not the form's.
        corso = inserito.corso;
    } else {
        // An existing course with no row read follows the path of a row deleted meanwhile.
        if (!letta)
            throw RoutineError(ErrorCode::RowDeletedMeanwhile);
        m_store.update(*letta, record, scrittura);
    }
    occupato.passo(Passi);
    return {EsitoScrittura::Memorizzato, corso, false};
}

ScritturaCorso CourseWriter::AggQuery(const CourseForm &form, bool nuovo,
                                      const std::optional<CourseRow> &letta)
{
    // Each pass of the loop calls scrivi from the start, rebuilding the record and the progress.
    Scrittura scrittura = Scrittura::SeInvariata;
    for (;;) {
        try {
            return scrivi(form, nuovo, letta, scrittura);
        } catch (const RigaModificataAltrove &) {
            if (m_services.prompt.ask(Prompt::Icon::Warning, Prompt::Buttons::YesNo, TitoloAccessoConcorrente,
                                      TestoRigaModificata) != Prompt::Answer::Yes)
                return {EsitoScrittura::Rifiutato, {}, true};
            scrittura = Scrittura::Sovrascrivi;
        } catch (const std::exception &eccezione) {
            const RoutineError errore = comeErroreRoutine(eccezione);
            // In debug mode the "Resume" prompt replaces all other handling, the deleted-row case
            // included.
            if (ModalitaDebug(m_services.commandLine)) {
                if (m_services.prompt.ask(Prompt::Icon::None, Prompt::Buttons::RetryCancel, QString(),
                                          u"Resume"_s) == Prompt::Answer::Retry)
                    continue;
                return {EsitoScrittura::Annullato, {}, false};
            }
            // Only for an existing course. A new course reaching this error gets the generic retry
            // prompt.
            if (errore.number() == ErrorCode::RowDeletedMeanwhile && !nuovo)
                return rigaCancellata(form, letta ? NonNull(letta->value(u"Guid"_s)) : QString());
            if (m_services.prompt.ask(Prompt::Icon::Warning, Prompt::Buttons::RetryCancel,
                                      u"AggQuery - "_s + TitoloAccessoConcorrente,
                                      testoErroreAggiornamento(errore)) == Prompt::Answer::Retry)
                continue;
            return {EsitoScrittura::Annullato, {}, false};
        }
    }
}

ScritturaCorso CourseWriter::rigaCancellata(const CourseForm &form, const QString &guid)
{
    // Each lookup here goes through runWithRetry. A missing application or seat ends with
    // Annullato, since there is nothing to store the course under.
    const bool sedePresente = runWithRetry(m_services, u"AggQuery"_s, [&] {
        return m_store.seatExists(form.NumDoma, int(form.Sede.toLongLong()));
    });
    if (!sedePresente) {
        m_services.prompt.warn(TitoloAccessoConcorrente, TestoDomandaCancellata);
        return {EsitoScrittura::Annullato, {}, false};
    }
    // A course moved elsewhere is still stored: inserting it again would hold it twice.
    const std::optional<CourseKey> altrove =
        guid.isEmpty()
            ? std::nullopt
            : runWithRetry(m_services, u"AggQuery"_s, [&] { return m_store.findGuid(form.NumDoma, guid); });
    // Without a Guid a move cannot be traced, and this check is skipped.
    if (altrove) {
        m_services.prompt.warn(TitoloAccessoConcorrente, testoCorsoSpostato(*altrove));
        return {EsitoScrittura::Rifiutato, {}, true};
    }
    // Another course stored under the code meanwhile: the course cannot take it back.
    const auto codiceOccupato = [&] {
        m_services.prompt.warn(TitoloAccessoConcorrente, testoCodiceOccupato(form.lblCorso));
        return ScritturaCorso{EsitoScrittura::Rifiutato, {}, true};
    };
    const CourseKey chiave{form.NumDoma, int(form.Sede.toLongLong()), form.lblCorso};
    // The key is checked before asking, so the user is not offered a reinsert that is bound to
    // fail.
    if (runWithRetry(m_services, u"AggQuery"_s, [&] { return m_store.find(chiave).has_value(); }))
        return codiceOccupato();
    if (m_services.prompt.ask(Prompt::Icon::Warning, Prompt::Buttons::YesNo, TitoloAccessoConcorrente,
                              TestoRecordCancellato) != Prompt::Answer::Yes)
        return {EsitoScrittura::Rifiutato, {}, true};

    for (;;) {
        try {
            const Occupato occupato(m_hooks);
            // False means another course took the key between the check above and this statement.
            if (!m_store.reinsert(buildCourseRecord(form), guid))
                return codiceOccupato();
            occupato.passo(Passi);
            break;
        } catch (const std::exception &eccezione) {
            const RoutineError errore = comeErroreRoutine(eccezione);
            // Cancel gives Annullato. Retry rebuilds the record and tries the reinsert again.
            if (m_services.prompt.ask(Prompt::Icon::Warning, Prompt::Buttons::RetryCancel,
                                      u"AggQuery - "_s + TitoloAccessoConcorrente,
                                      testoErroreAggiornamento(errore)) != Prompt::Answer::Retry)
                return {EsitoScrittura::Annullato, {}, false};
        }
    }
    m_services.prompt.inform(TitoloAccessoConcorrente, u"Corso reinserito."_s);
    // The course is stored back under the code it had, unlike a new insert.
    return {EsitoScrittura::Memorizzato, form.lblCorso, false};
}
