/*
 * Checks the demo folder's database against the demo's first start. The start loads the demo
 * decode tables named and downloads the registry of operator A 12 from a fake server. The
 * selection window then makes a new application of that operator, whose rows must equal the demo
 * application's apart from the numbering columns. A second test moves a demo course from the legal
 * seat to the other seat through the reassignment window. AvvioMuto discards progress, senza
 * strips the named columns before rows are compared, and caricaTabelleDemo loads tables as the
 * first start does.
 */
#include "DemoDatabase.h"
#include "FakeServer.h"
#include "FakeServerServices.h"
#include "FixtureDatabase.h"
#include "TabelleDemo.h"
#include "TestContext.h"
#include "WindowTesting.h"
#include "applications/CreazioneDomanda.h"
#include "applications/ui/Seldoma.h"
#include "core/config/IniFile.h"
#include "core/data/DataEnvironment.h"
#include "core/net/ServerRequest.h"
#include "core/state/CurrentApplication.h"
#include "core/state/DomandaCorrente.h"
#include "core/state/InstallationState.h"
#include "core/state/Ricerche.h"
#include "core/state/StartupHooks.h"
#include "courses/ui/Riass.h"
#include "mainwindow/Comandi.h"
#include "refdata/CaricaTabella.h"
#include "refdata/ElencoTabelle.h"
#include "refdata/ui/InstallaAnagraficheUi.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace kx;

namespace {

/** The start-up window, unseen. */
struct AvvioMuto final : ProgressoAvvio
{
    void mostra(const QString &, const QString &) override {}
    void file(const QString &) override {}
    void tabella(const QString &) override {}
    void record(const QString &) override {}
};

/** The rows of a query without the columns named, which tell two applications apart. */
QList<QVariantList> senza(const QueryResult &result, const QStringList &colonne)
{
    // Indices are prepended, so they end up in descending order and each removal leaves the
    // earlier ones in place; e.g. names at 0 and 3 give {3, 0}.
    QList<qsizetype> tolte;
    for (qsizetype i = 0; i < result.columns.size(); ++i) {
        if (colonne.contains(result.columns.at(i).name))
            tolte.prepend(i);
    }
    // A copy, so the query result itself is not changed.
    QList<QVariantList> righe = result.rows;
    for (QVariantList &riga : righe) {
        for (const qsizetype i : std::as_const(tolte))
            riga.removeAt(i);
    }
    return righe;
}

/** The demo's decode tables named, loaded as its first start loads them. */
void caricaTabelleDemo(Context &context, ProgressoAvvio &avvio, const QStringList &nomi)
{
    // The temporary folder lives until the function returns, after every table is loaded.
    const QTemporaryDir comuni;
    // The tables built from the municipalities CSV are written here first; any table without a
    // file there falls back to the demo decodifica folder.
    scriviTabelleComuni(QStringLiteral(KX_TEST_DATA "/../../resources/demo/comuni-italiani.csv"),
                        comuni.path());
    bool installa = true;
    // The list's order is kept, and nomi only filters it.
    for (const TabellaDecodifica &tabella : ElencoTabelleDecodifica()) {
        if (!nomi.contains(tabella.nome))
            continue;
        QString file = QDir(comuni.path()).filePath(tabella.file());
        if (!QFile::exists(file))
            file = QStringLiteral(KX_TEST_DATA "/../../resources/demo/decodifica/") + tabella.file();
        // Uses the start-up column count and installa set to true for every table.
        InstTabDecodifica(context, avvio, file, tabella.nome, tabella.colonneInstalla, tabella.chiavi,
                          installa);
    }
}

/** The selection window's grid as shown. */
QStringList righeGriglia(Seldoma &finestra)
{
    return shownRows(*control<QTableView>(&finestra, u"grdDomande"_s)->model());
}

} // namespace

/** The demo folder's database against the registry the demo's first start downloads. */
class TestDemoDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { withoutEnvironmentProxies(); }

    void theDemoApplicationIsListedAndHoldsWhatANewApplicationOfItsOperatorGets()
    {
        FakeServer server;
        installRegionalServices(server);
        TestContext test;
        // Numbering starts at 2021001, and both server addresses point to the fake server.
        test.writeFile(u"KX58TORVA.INI"_s,
                       "[BaseDati]\r\nNumDoma=2021001\r\n[CONNESSIONE]\r\nAGGIORNADB=" +
                           server.url(u"anagrafe/scarico.php"_s).toLatin1() +
                           "\r\nNREG=" + server.url(u"nreg/nuovadomanda.php"_s).toLatin1() + "\r\n");
        Context &context = test.context();
        context.fileIni().setNomeFile(test.path(u"KX58TORVA.INI"_s));
        context.installazione().CredenzialeServer = u"utente:segreta@"_s;
        context.installazione().IndirizzoServer = u"http://127.0.0.1"_s;
        FixtureDatabase db(test.path(u"KX58TORVA.mdb"_s));
        // The demo application comes with no operator registry yet.
        addDemoApplication(db.path());
        QCOMPARE(db.count(u"CorsiOper"_s), 0);

        // The demo's first start: its decode tables, then the registry of A 12 from the demo server.
        Connection &corsiDB = context.DE().CorsiDB();
        corsiDB.open(db.path(), Connection::Mode::Shared);
        AvvioMuto avvio;
        // Only Province and TipoCompo are loaded, for the province lookup and the seat-type join
        // below.
        caricaTabelleDemo(context, avvio, {u"Province"_s, u"TipoCompo"_s});
        collegaInstallaAnagrafiche(context);
        // Scripted in the order the dialogs appear: group A, operator 12, insert and confirm, then
        // an e-mail on the confirmation.
        test.dialogRunner.expect(u"frmInstOper"_s, [](QDialog &finestra) {
            QTest::keyClicks(control<QLineEdit>(&finestra, u"TxtGrup"_s), u"A"_s);
            QTest::keyClicks(control<QLineEdit>(&finestra, u"TxtOper"_s), u"12"_s);
            press(&finestra, u"CmdIns"_s);
            press(&finestra, u"cmdConferma"_s);
        });
        test.dialogRunner.expect(u"frmConferma"_s, [](QDialog &conferma) {
            control<QLineEdit>(&conferma, u"txtEMail"_s)->setText(u"mario.rossi@esempio.it"_s);
            press(&conferma, u"cmdConferma"_s);
        });
        context.startupHooks().installaAnagrafiche(avvio);
        QVERIFY(test.dialogRunner.allRun());

        // The selection window lists the demo application, the current one, and a new application of
        // A 12 made there beside it.
        CaricaDomandaCorrente(context);
        // The current application's province resolves through the Province table just loaded.
        QCOMPARE(RecuperaSigProv(context, context.domanda().ProvCorrente), u"XX"_s);
        {
            // The scope ends the window before the connection is closed.
            Seldoma selezione(context, impostazioniTrasmissione(context.programFolder()));
            selezione.show();
            QCOMPARE(righeGriglia(selezione), QStringList{u"2021001|1|No|No"_s});
            // Making the new application goes through the number request, the mail confirmation
            // and the inserted-application message; the new application then appears as number
            // 1001.
            test.dialogRunner.expect(u"FrmnReg"_s, [](QDialog &frm) { press(&frm, u"CmdnReg"_s); });
            test.dialogRunner.expect(u"frmMailAggInst"_s,
                                     [](QDialog &mail) { press(&mail, u"imgConferma"_s); });
            test.prompt.expect(MessaggiCreazione::DomandaInserita);
            press(&selezione, u"cmdInserisci"_s);
            QVERIFY(test.dialogRunner.allRun());
            QCOMPARE(righeGriglia(selezione), (QStringList{u"2021001|1|No|No"_s, u"1001|2|No|No"_s}));
        }
        corsiDB.close();

        // The only columns in which the two applications may differ.
        const QStringList proprie{u"NumDoma"_s, u"Domanda"_s};
        const QList<QVariantList> domande =
            senza(db.query(u"SELECT * FROM Domande ORDER BY NumDoma DESC"_s), proprie);
        QCOMPARE(domande.size(), 2);
        // Apart from those columns, the two applications' rows are equal.
        QCOMPARE(domande.at(0), domande.at(1));
        const QList<QVariantList> sediDemo = senza(
            db.query(
                u"SELECT * FROM CorsiSediInteressate WHERE NumDoma = 2021001 ORDER BY SedeInteressata"_s),
            proprie);
        QCOMPARE(sediDemo.size(), 2);
        QCOMPARE(sediDemo, senza(db.query(u"SELECT * FROM CorsiSediInteressate WHERE NumDoma = 1001 ORDER BY "
                                          u"SedeInteressata"_s),
                                 proprie));
        // The seats' types are those the demo's decode table describes and the printed seat page ticks:
        // the legal seat and another seat of the operator.
        QCOMPARE(db.query(u"SELECT s.TipoCompo, t.Descrizione FROM CorsiSediInteressate s LEFT JOIN "
                          u"TipoCompo t ON t.TipoCompo = s.TipoCompo WHERE s.NumDoma = 2021001 ORDER BY "
                          u"s.SedeInteressata"_s)
                     .rows,
                 (QList<QVariantList>{{u"SL"_s, u"Sede legale"_s}, {u"UL"_s, u"Unità locale"_s}}));
        // The demo table holds exactly these three seat types.
        QCOMPARE(db.query(u"SELECT TipoCompo FROM TipoCompo ORDER BY TipoCompo"_s).rows,
                 (QList<QVariantList>{{u"SL"_s}, {u"UL"_s}, {u"UO"_s}}));
    }

    void aCourseOfTheDemoApplicationMovesToItsOtherSeat()
    {
        TestContext test;
        FixtureDatabase db(test.path(u"KX58TORVA.mdb"_s));
        addDemoApplication(db.path());
        // The course the demo walk puts on the legal seat.
        db.insert(u"CorsiProp"_s,
                  {u"NumDoma"_s, u"SedeInteressata"_s, u"GrupOpe"_s, u"Operatore"_s, u"Corso"_s,
                   u"DenCorso"_s, u"Guid"_s},
                  {{2021001, 1, u"A"_s, 12, u"0001"_s, u"TECNICO DELLA LOGISTICA"_s, u"{G-1}"_s}});
        Context &context = test.context();
        context.DE().CorsiDB().open(db.path(), Connection::Mode::Shared);
        CurrentApplication &domanda = context.domanda();
        domanda.NumDomaCorrente = 2021001;
        domanda.GrupOpeCorrente = u"A"_s;
        domanda.OperatoreCorrente = u"12"_s;

        // The main window's checks let the command open its window.
        test.prompt.expect(u"ATTENZIONE: prima di procedere assicurarsi che nessuna installazione CLIENT sia "
                           u"connessa alla base dati.\r\n\r\nContinuare ?"_s,
                           Prompt::Answer::Yes);
        QVERIFY(ControllaRiassegnazione(context));

        Riass finestra(context);
        finestra.show();
        // Picks each combo's entry by prefix: the seat to move from, then the seat to move to.
        for (const auto &[lista, voce] :
             {std::pair{u"cmbSedeDa"_s, u"  1 - CENTRO FORMAZIONE EMILIA - SL - "_s},
              std::pair{u"cmbSedeA"_s, u"  2 - SEDE OPERATIVA BOLOGNA NORD - UL - "_s}}) {
            auto *combo = control<QComboBox>(&finestra, lista);
            int indice = -1;
            for (int i = 0; i < combo->count() && indice < 0; ++i) {
                if (combo->itemText(i).startsWith(voce))
                    indice = i;
            }
            // The entry must be found past the first item.
            QVERIFY2(indice > 0, qPrintable(lista));
            combo->setCurrentIndex(indice);
            // setCurrentIndex does not emit activated, so the signal is sent by hand, as a user's
            // choice would send it.
            emit combo->activated(indice);
        }
        test.prompt.expect(u"RIASSEGNAZIONE EFFETTUATA."_s);
        press(&finestra, u"cmdConfer"_s);
        QVERIFY(test.prompt.allShown());
        // The course now sits on seat 2.
        QCOMPARE(db.query(u"SELECT SedeInteressata, Corso FROM CorsiProp"_s).rows,
                 (QList<QVariantList>{{2, u"0001"_s}}));
        context.DE().CorsiDB().close();
    }
};

QTEST_MAIN(TestDemoDatabase)
#include "tst_DemoDatabase.moc"
