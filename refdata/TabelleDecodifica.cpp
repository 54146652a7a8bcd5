/*
 * Loads the decoding tables at start-up when one of two flag files asks for an installation or an
 * update. Both entry points first consume the flag through consumaFlag. caricaTabelle then walks
 * the table list, hands each table of the run to the caller's loader and moves its file into the
 * CAR folder. The install-or-update choice travels as InstallazioneTabelle, by reference, from the
 * flag test through every loader call.
 */
#include "refdata/TabelleDecodifica.h"

#include "core/files/FileMoves.h"
#include "core/files/ProgramFolder.h"
#include "core/state/Context.h"
#include "core/state/StartupHooks.h"
#include "core/text/TextFile.h"
#include "refdata/CaricaTabella.h"
#include "refdata/ElencoTabelle.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kx {

namespace {

using Caricamento = std::function<void(const TabellaDecodifica &tabella, const QString &path, int colonne,
                                       bool &InstallazioneTabelle)>;

/** The busy pointer while the tables load, the normal one afterwards, also when a move fails. */
class PuntatoreOccupato
{
public:
    // A null callback makes the guard do nothing. The callback is held by reference, so it must
    // outlive the guard, as operazioni.puntatore does.
    explicit PuntatoreOccupato(const std::function<void(bool)> &puntatore) : m_puntatore(puntatore)
    {
        if (m_puntatore)
            m_puntatore(true);
    }
    // Also runs when a load or a move throws, so the busy pointer is switched off on that path
    // too.
    ~PuntatoreOccupato()
    {
        if (m_puntatore)
            m_puntatore(false);
    }
    PuntatoreOccupato(const PuntatoreOccupato &) = delete;
    PuntatoreOccupato &operator=(const PuntatoreOccupato &) = delete;

private:
    const std::function<void(bool)> &m_puntatore;
};

/**
 * Finds the flag file and consumes it. Returns false when there is nothing to load: no flag file,
 * both (after the warning), or one that cannot be deleted (after its box).
 */
bool consumaFlag(Context &context, const OperazioniTabelle &operazioni, bool &InstallazioneTabelle)
{
    const ProgramFolder &folder = context.programFolder();
    const QString installa = folder.resolve(FlagInstalla);
    const QString aggiorna = folder.resolve(FlagAggiorna);
    const bool conInstalla = QFileInfo(installa).isFile();
    const bool conAggiorna = QFileInfo(aggiorna).isFile();
    if (conInstalla && conAggiorna) {
        context.prompt.warn(
            u"Installa/Aggiorna tabelle di decodifica"_s,
            u"Rilevata presenza di entrambi i files INSTALLA.TAB e AGGIORNA.TAB. "_s + u"\r\n"_s +
                u"Ambiguità nell'operazione da eseguire sulle tabelle di decodifica. "_s + u"\r\n"_s +
                u"Impossibile continuare. Si procederà con il caricamento della procedura senza "
                u"alcuna modifica delle tabelle di decodifica."_s);
        return false;
    }
    if (!conInstalla && !conAggiorna)
        return false;
    InstallazioneTabelle = conInstalla;
    const QString flag = conInstalla ? installa : aggiorna;
    // The caller's delete operation is used when one is given. The flag counts as gone only if the
    // delete reports success and the file no longer exists.
    const bool cancellato = operazioni.cancellaFile ? operazioni.cancellaFile(flag) : QFile::remove(flag);
    if (!cancellato || QFileInfo::exists(flag)) {
        context.prompt.critical(
            TitoloProgramma,
            u"Impossibile aggiornare le tabelle di decodifica (file flag non cancellabile)"_s);
        return false;
    }
    // The flag is consumed before any table loads, and its kept copies are superseded too, so a
    // copy kept by a killed write does not bring it back under its name.
    TextFile::supersedeKeptCopies(flag);
    return true;
}

/** Loads each table of the run's list and moves its file into CAR. */
void caricaTabelle(Context &context, RunTabelle run, const OperazioniTabelle &operazioni,
                   bool &InstallazioneTabelle, const Caricamento &carica)
{
    PuntatoreOccupato occupato(operazioni.puntatore);
    const ProgramFolder &folder = context.programFolder();
    for (const TabellaDecodifica &tabella : ElencoTabelleDecodifica()) {
        const int colonne = tabella.colonne(run);
        // Zero columns marks a table that is not part of this run.
        if (colonne == 0)
            continue;
        // The loader may change InstallazioneTabelle, and the later tables see that change.
        carica(tabella, folder.path() + u'/' + tabella.file(), colonne, InstallazioneTabelle);
        // "Car" and "CAR" are one folder: an existing one is found in any case.
        SpostaFile(folder, tabella.file(), CartellaCaricati + u'/' + tabella.file());
    }
}

} // namespace

void InstallaTabelleDecodifica(Context &context, ProgressoAvvio &Avvio, const OperazioniTabelle &operazioni)
{
    bool InstallazioneTabelle = true;
    if (!consumaFlag(context, operazioni, InstallazioneTabelle))
        return;
    // Only the install entry shows the start-up progress title, which names install or update from
    // the flag found; the update entry passes LblCont to its loader instead.
    Avvio.mostra(InstallazioneTabelle ? u"INSTALLAZIONE TABELLE"_s : u"AGGIORNAMENTO TABELLE"_s,
                 u"Attendere ...."_s);
    caricaTabelle(context, RunTabelle::Installa, operazioni, InstallazioneTabelle,
                  [&](const TabellaDecodifica &tabella, const QString &path, int colonne, bool &installa) {
                      InstTabDecodifica(context, Avvio, path, tabella.nome, colonne, tabella.chiavi,
                                        installa);
                  });
}

void AggiornaTabelleDecodifica(Context &context, const std::function<void(const QString &)> &LblCont,
                               const OperazioniTabelle &operazioni)
{
    bool InstallazioneTabelle = false;
    if (!consumaFlag(context, operazioni, InstallazioneTabelle))
        return;
    caricaTabelle(context, RunTabelle::Aggiorna, operazioni, InstallazioneTabelle,
                  [&](const TabellaDecodifica &tabella, const QString &path, int colonne, bool &installa) {
                      AggTabDecodifica(context, LblCont, path, tabella.nome, colonne, tabella.chiavi,
                                       installa);
                  });
}

} // namespace kx
