/*
 * Tests the main window's draft-print command from the button press to the finished PDF. Banco
 * builds application 204 from the document fixture in a server installation and wires only the
 * completeness check and draft-selection windows into the main window. Each test queues the
 * prompts and dialog callbacks it expects, presses cmdStBozza, and then checks that every queued
 * item was used. The first test follows two confirmations through to the PDF, the stored print
 * state and the cleared wait UI. The second shows that a failed completeness check stops before
 * any print dialog or file.
 */
#include "WindowTesting.h"
#include "core/state/AttesaControllo.h"
#include "core/state/ServiziStampa.h"
#include "document/VerifDomanda.h"
#include "document/ui/SelBozza.h"
#include "document/ui/ServiziDocumento.h"
#include "document/ui/ViewStam.h"
#include "mainwindow/FinestreComandi.h"
#include "mainwindow/ui/Main.h"
#include "tests/document/BancoDocumento.h"

#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

/** The print window as a user lets it work: it runs when shown and closes by itself. */
void attendiFine(QDialog &dialog)
{
    // QTRY_VERIFY keeps processing events while it polls, so the print view can finish its work
    // and hide itself; 60 seconds is the limit.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 60000);
}

/**
 * The complete application 204 of the document's fixture, current in a SERVER installation, and the
 * main window with the program's completeness check, print dialogs and document run.
 */
struct Banco
{
    BancoDocumento documento;
    std::unique_ptr<Main> main;

    Banco()
    {
        // documento is declared before main, so it outlives the window, and the lambdas below can
        // capture context by reference.
        Context &context = documento.test.context();
        documento.installazioneServer();
        installaServiziDocumento(context);
        // Starts from the command set built on the prompt by finestreNonDisponibili and replaces
        // only the two windows the draft command opens.
        FinestreComandi finestre = finestreNonDisponibili(context.prompt);
        finestre.VerifDomanda = [&context](AttesaControllo &attesa) { return VerifDomanda(context, attesa); };
        finestre.SelBozza = [&context] { SelBozza::apri(context); };
        main = std::make_unique<Main>(context, std::move(finestre));
        // Load and activation run explicitly, in that order, before the window is shown.
        main->Form_Load();
        main->Form_Activate();
        main->show();
    }
};

} // namespace

class TestStampaBozza : public QObject
{
    Q_OBJECT

private slots:
    void theDraftCommandMakesThePdfOnEachConfirmation()
    {
        Banco banco;
        TestContext &test = banco.documento.test;
        const QString pdf = banco.documento.pdf(u"BOZZA"_s);
        const QString creato = u"E' stato creato il file "_s + pdf + u'.';
        // One creation message per press of cmdSt in the confirmation dialog below, so it is
        // queued twice.
        test.prompt.expect(creato);
        test.prompt.expect(creato);
        QString titolo;
        // The confirmation dialog prints twice and then closes through cmdAnnSt; each print opens
        // one ViewStam, hence the two expectations that follow.
        test.dialogRunner.expect(u"StBozza"_s, [&titolo](QDialog &conferma) {
            titolo = conferma.windowTitle();
            press(&conferma, u"cmdSt"_s);
            press(&conferma, u"cmdSt"_s);
            press(&conferma, u"cmdAnnSt"_s);
        });
        test.dialogRunner.expect(u"ViewStam"_s, attendiFine);
        test.dialogRunner.expect(u"ViewStam"_s, attendiFine);

        press(banco.main.get(), u"cmdStBozza"_s);

        QVERIFY(test.dialogRunner.allRun());
        QVERIFY(test.prompt.allShown());
        QCOMPARE(titolo, u"Stampa Bozza"_s);
        QCOMPARE(test.context().stampa().RichiestaStampa, u"Stampa Bozza"_s);
        QCOMPARE(test.context().stampa().TipoStampa, u"BOZZA"_s);
        // Only one PDF is left after two prints, because both runs write to the same BOZZA file
        // name.
        QCOMPARE(QDir(test.folder()).entryList({u"*.pdf"_s}, QDir::Files),
                 QStringList{QFileInfo(pdf).fileName()});
        QCOMPARE(paginePdf(pdf), 8);
        QVERIFY(testoPaginaPdf(pdf, 1).contains(u"BOZZA"_s));
        // Once the work ends, the wait panel must be hidden again and no override cursor may be
        // left behind.
        QVERIFY(!control<QWidget>(banco.main.get(), u"panel_Attesa"_s)->isVisible());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void anIncompleteApplicationIsNotPrinted()
    {
        Banco banco;
        TestContext &test = banco.documento.test;
        // Clearing the phone number of site 2 makes the completeness check fail, and the expected
        // message lists that site.
        banco.documento.db.execute(u"UPDATE CorsiSediInteressate SET Tel = NULL WHERE SedeInteressata = 2"_s);
        test.prompt.expect(
            u"Nella Scheda Sede Interessata, per le sedi elencate di seguito, deve essere indicato "
            u"il NUMERO DI TELEFONO. Correggere la situazione, e ritentare la stampa: \r\n\r\n"
            u"- B 17 - 2 - Unita Locale Milano\r\n"_s);
        // No print dialog is scripted: opening one would fail the test.
        press(banco.main.get(), u"cmdStBozza"_s);
        QVERIFY(test.prompt.allShown());
        QCOMPARE(test.prompt.shown().last().title, u"Stampa non disponibile"_s);
        // The refused print leaves no PDF in the folder.
        QVERIFY(QDir(test.folder()).entryList({u"*.pdf"_s}, QDir::Files).isEmpty());
    }
};

QTEST_MAIN(TestStampaBozza)
#include "tst_StampaBozza.moc"
