/*
 * Builds the menu action that updates the database from the main window. It fills an
 * OperazioniAggiornaBaseDati with the window's wait panel, the program's pointer, the operator
 * list window and the table-loading step, and hands it to AggiornaBaseDati.
 */
#include "mainwindow/ui/AggiornaBaseDatiUi.h"

#include "core/state/Context.h"
#include "core/ui/FinestraMadre.h"
#include "mainwindow/AggiornaBaseDati.h"
#include "mainwindow/ui/Main.h"
#include "refdata/AggiornaAnagrafiche.h"
#include "refdata/ui/TabelleDecodificaUi.h"
#include "refdata/ui/frmInstOper.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace kx {

std::function<void()> voceAggiornaBaseDati(Context &context)
{
    // The context is captured by reference, so it must outlive the returned action.
    return [&context] {
        auto *main = qobject_cast<Main *>(finestraMain());
        // Without a Main window the action does nothing.
        if (!main)
            return;
        const OperazioniTabelle tabelle = operazioniTabelleProgramma();
        OperazioniAggiornaBaseDati operazioni;
        operazioni.attesa = [main](bool visibile) {
            main->pnlAttesa(visibile, DidascaliaAttesaAggiornamento);
        };
        operazioni.puntatore = tabelle.puntatore;
        operazioni.elencoOperatori = [&context, main](const QStringList &voci) {
            frmInstOper finestra(context, main);
            finestra.precompila(voci, DidascaliaElencoAggiornamento);
            context.dialogRunner.run(finestra);
        };
        operazioni.AggiornaDB = [&context, main, tabelle] {
            QLabel *LblCont = main->LblCont();
            return AggiornaDB(
                context, main->windowTitle(),
                [LblCont](const QString &riga) {
                    LblCont->setText(riga);
                    LblCont->repaint();
                },
                tabelle);
        };
        AggiornaBaseDati(context, operazioni);
    };
}

} // namespace kx
