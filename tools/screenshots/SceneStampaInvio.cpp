// The scenes of the print and send windows.
#include "Scena.h"
#include "Scene.h"
#include "core/config/IniKeys.h"
#include "core/config/UserSettings.h"
#include "core/data/Connection.h"
#include "core/state/Context.h"
#include "core/state/CurrentApplication.h"
#include "core/state/DomandaCorrente.h"
#include "core/state/PrintRequest.h"
#include "document/ui/SelBozza.h"
#include "document/ui/StBozza.h"
#include "document/ui/ViewStam.h"
#include "transmission/EsportazioneZeltoVordan.h"
#include "transmission/ui/Invia.h"
#include "transmission/ui/Trasmis.h"
#include "transmission/ui/frmInet.h"

#include <QCoreApplication>
#include <utility>

using namespace Qt::StringLiterals;

namespace kx::screenshots {

// Captures the send windows against a single application, 1002: Invia, Trasmis before and after
// the application is marked printed, and frmInet.
void saveSendWindows(const QString &folder)
{
    ScenaDatabase scena;
    Context &context = scena.context;
    Connection &corsiDB = scena.corsiDB;
    // The province row's code '001' matches the PROV of the application row.
    corsiDB.executeScript(
        u"INSERT INTO Province VALUES ('001', 'VD', 'VALDORIA', '01');"
        u"INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, DenominazioneOp) VALUES (1002, "
        u"'A', 12, '001', 1, 'CENTRO DI FORMAZIONE PROFESSIONALE VALDORIA');"_s);
    // The application is made current before any window is built from the context.
    ImpostaDomandaCorrente(context, 1002);
    context.userSettings().setValue(UserKeys::EMail, u"segreteria@cfp-valdoria.it"_s);
    Invia invia(context);
    save(invia, folder);
    {
        // Each Trasmis lives in its own block, so it is destroyed before the next one is built.
        Trasmis trasmis(context);
        trasmis.show();
        // Pending events are handled so the shown window is laid out and painted before grab
        // copies it.
        QCoreApplication::processEvents();
        trasmis.grab().save(folder + u"/Trasmis-non-stampata.png"_s);
    }
    // This update is the only change between the two Trasmis captures; the second window is built
    // after it.
    corsiDB.execute(u"UPDATE Domande SET DomandaStampata = 1 WHERE NumDoma = 1002"_s);
    {
        Trasmis trasmis(context);
        trasmis.show();
        QCoreApplication::processEvents();
        trasmis.grab().save(folder + u"/Trasmis-stampata.png"_s);
    }
    frmInet inet(context, InviaPercorsiVordan);
    save(inet, folder);
    corsiDB.close();
}

// Captures the print dialogs against application 2021001, which has two seats with one course
// each.
void savePrintDialogs(const QString &folder)
{
    ScenaDatabase scena;
    Context &context = scena.context;
    scena.corsiDB.executeScript(
        u"INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, DenominazioneOp) VALUES (2021001, "
        u"'A', 12, '000', 1, 'CENTRO DI FORMAZIONE PROFESSIONALE VALDORIA');"
        u"INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, "
        u"Denominazione, Indirizzo) VALUES (2021001, 1, 'A', 12, 'SL', 'SEDE LEGALE', 'VIA ROMA 1'), "
        u"(2021001, 2, 'A', 12, 'UL', 'SEDE DI BORGO NUOVO', 'PIAZZA GARIBALDI 4');"
        u"INSERT INTO CorsiProp (NumDoma, SedeInteressata, GrupOpe, Operatore, Corso, DenCorso) VALUES "
        u"(2021001, 1, 'A', 12, '0001', 'CONTABILITA'), (2021001, 2, 'A', 12, '0001', 'SALDATURA')"_s);
    // These fields are set directly on the current application, not through
    // ImpostaDomandaCorrente.
    CurrentApplication &domanda = context.domanda();
    domanda.NumDomaCorrente = 2021001;
    domanda.GrupOpeCorrente = u"A"_s;
    domanda.OperatoreCorrente = u"12"_s;
    domanda.DenominazioneOpCorrente = u"CENTRO DI FORMAZIONE PROFESSIONALE VALDORIA"_s;
    // Each pair holds a print request and the object name given to its StBozza.
    for (const auto &[richiesta, file] : {std::pair{u"Stampa Bozza"_s, u"StBozza-Bozza"_s},
                                          {u"Stampa Definitivo"_s, u"StBozza-Definitivo"_s}}) {
        context.stampa().RichiestaStampa = richiesta;
        StBozza conferma(context);
        conferma.setObjectName(file);
        save(conferma, folder);
    }
    // The loop left the request at "Stampa Definitivo", so it is set back to the draft before
    // SelBozza is built.
    context.stampa().RichiestaStampa = u"Stampa Bozza"_s;
    SelBozza selBozza(context);
    save(selBozza, folder);
    context.stampa().TipoStampa = u"BOZZA"_s;
    ViewStam stampa(context);
    // Unlike Trasmis, ViewStam is grabbed without being shown first.
    stampa.grab().save(folder + u"/ViewStam.png"_s);
    scena.corsiDB.close();
}

} // namespace kx::screenshots
