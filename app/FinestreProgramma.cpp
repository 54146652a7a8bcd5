/*
 * Builds the table of commands the main window runs. It starts from the set that
 * finestreNonDisponibili makes from the prompt, then replaces each entry with a lambda that opens
 * its window or runs its routine against the shared context. Every lambda holds references, so the
 * context must stay alive as long as the returned table is used. For the two course-download
 * entries, scaricoCorsi must stay alive too.
 */
#include "app/FinestreProgramma.h"

#include "applications/ui/Componen.h"
#include "applications/ui/Operator.h"
#include "applications/ui/Seldoma.h"
#include "applications/ui/frmRiepDomanda.h"
#include "core/state/Context.h"
#include "courses/ui/Riass.h"
#include "courses/ui/SelComp.h"
#include "document/VerifDomanda.h"
#include "document/ui/SelBozza.h"
#include "mainwindow/ui/AggiornaBaseDatiUi.h"
#include "mainwindow/ui/Browser.h"
#include "mainwindow/ui/frmBackup.h"
#include "refdata/CorsiApprovati.h"
#include "refdata/ScaricoCorsiApprovati.h"
#include "refdata/ui/FrmCorsiApprovatiScaricati.h"
#include "refdata/ui/FrmScaricoDB.h"
#include "transmission/ui/Invia.h"

namespace kx {

FinestreComandi finestreProgramma(Context &context, StatoScaricoCorsi &scaricoCorsi)
{
    // Entries not assigned below keep what this starting set gives them.
    FinestreComandi finestre = finestreNonDisponibili(context.prompt);
    finestre.Seldoma = [&context] { Seldoma::apri(context); };
    finestre.frmRiepDomanda = [&context] { frmRiepDomanda::apri(context); };
    finestre.Componen = [&context] { Componen::apri(context); };
    finestre.Riass = [&context] { Riass::apri(context); };
    finestre.SelComp = [&context] { SelComp::apri(context); };
    finestre.Operator = [&context] { Operator::apri(context); };
    finestre.Invia = [&context] { Invia::apri(context); };
    finestre.VerifDomanda = [&context](AttesaControllo &attesa) { return VerifDomanda(context, attesa); };
    finestre.SelBozza = [&context] { SelBozza::apri(context); };
    // [&] also captures scaricoCorsi by reference, so the download window and the
    // downloaded-courses viewer work on the same state object.
    finestre.FrmScaricoDB = [&] { FrmScaricoDB::mostra(context, scaricoCorsi); };
    finestre.ImportaCorsiApprovati = [&context] { return ImportaCorsiApprovati(context); };
    finestre.FrmCorsiApprovatiScaricati = [&] { FrmCorsiApprovatiScaricati::mostra(context, scaricoCorsi); };
    finestre.frmBackup = voceFrmBackup(context);
    finestre.Browser = voceBrowser(context);
    finestre.AggiornaBaseDati = voceAggiornaBaseDati(context);
    return finestre;
}

} // namespace kx
