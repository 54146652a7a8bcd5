// The scenes of an application's windows: applications, approved courses, operator card, seats,
// reassignment, course editor.
#include "Scena.h"
#include "Scene.h"
#include "applications/SediInteressate.h"
#include "applications/ui/Componen.h"
#include "applications/ui/FrmEleSedi.h"
#include "applications/ui/FrmSedeLeg.h"
#include "applications/ui/FrmnReg.h"
#include "applications/ui/Operator.h"
#include "applications/ui/Seldoma.h"
#include "applications/ui/TabComu.h"
#include "applications/ui/TabNaz.h"
#include "applications/ui/frmRiepDomanda.h"
#include "core/config/IniFile.h"
#include "core/config/IniKeys.h"
#include "core/config/UserSettings.h"
#include "core/data/DataEnvironment.h"
#include "core/data/Schema.h"
#include "core/net/ServerRequest.h"
#include "core/services/Services.h"
#include "core/state/Context.h"
#include "core/state/CourseEditorState.h"
#include "core/state/CurrentApplication.h"
#include "core/state/DomandaCorrente.h"
#include "core/state/InstallationState.h"
#include "core/state/ResponsabileSpostamento.h"
#include "core/ui/SystemServices.h"
#include "courses/ui/CompoRes.h"
#include "courses/ui/Corsi.h"
#include "courses/ui/EleCorsi.h"
#include "courses/ui/Riass.h"
#include "courses/ui/SelComp.h"
#include "courses/ui/TabCorsiApprovati.h"
#include "refdata/ScaricoCorsiApprovati.h"
#include "refdata/ui/FrmCorsiApprovatiScaricati.h"
#include "refdata/ui/FrmScaricoDB.h"
#include "refdata/ui/frmMailAggAlbis2.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

using namespace Qt::StringLiterals;

namespace kx::screenshots {

namespace {

/** Shows the e-mail prompt as confirmed with the stored address; any other window just opens. */
class PromptConfermato final : public DialogRunner
{
public:
    // The dialog is shown non-modally instead of running its own loop, so the runner returns at
    // once. If the dialog has an imgConferma button, it is clicked first; otherwise the dialog's
    // current result is returned, which is 0 for a dialog never closed.
    int run(QDialog &dialog) override
    {
        dialog.show();
        if (auto *conferma = dialog.findChild<QAbstractButton *>(u"imgConferma"_s))
            conferma->click();
        return dialog.result();
    }
};

} // namespace

void saveApplications(const QString &folder)
{
    QTcpServer numberService;
    numberService.listen(QHostAddress::LocalHost);
    QObject::connect(&numberService, &QTcpServer::newConnection, &numberService, [&numberService] {
        // Each connection is answered after 1.5 s with a fixed HTTP reply whose 4-byte body is
        // "2001", and then disconnected. The timer runs in the socket's context, so it is dropped
        // if the socket goes first.
        QTcpSocket *socket = numberService.nextPendingConnection();
        QTimer::singleShot(1500, socket, [socket] {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\n2001");
            socket->disconnectFromHost();
        });
    });

    QTemporaryDir programFolder;
    // NumDoma is set to 1002. The NREG address is built from the port actually assigned, so the
    // form's request reaches the local server.
    writeFile(programFolder.filePath(u"KX58TORVA.INI"_s),
              "[BaseDati]\r\nNumDoma=1002\r\n[CONNESSIONE]\r\nNREG=http://127.0.0.1:" +
                  QByteArray::number(numberService.serverPort()) + "/nreg/nuovadomanda.php\r\n");
    const QString database = programFolder.filePath(u"KX58TORVA.mdb"_s);
    createEmptyDatabase(database);

    SystemServices system({}, {});
    PromptConfermato dialogRunner;
    const Services base = system.services();
    // Only the dialog runner is replaced, by PromptConfermato; every other service is kept.
    const Services services{base.prompt,      base.programExit, dialogRunner,       base.fileDialogs,
                            base.help,        base.urlOpener,   base.logViewer,     base.clock,
                            base.commandLine, base.beeper,      base.networkStatus, base.systemInfo};
    Context context(programFolder.path(), programFolder.filePath(u"FP.ini"_s), services);
    context.fileIni().setNomeFile(programFolder.filePath(u"KX58TORVA.INI"_s));
    // The server address is set to loopback, the same host as the NREG address above.
    context.installazione().IndirizzoServer = u"http://127.0.0.1"_s;
    // A stored e-mail address is needed for the prompt that PromptConfermato confirms.
    context.userSettings().setValue(UserKeys::EMail, u"mario.rossi@esempio.it"_s);
    Connection &corsiDB = context.DE().CorsiDB();
    corsiDB.open(database, Connection::Mode::Exclusive);
    // The script creates operator A/12 with two seats and two applications: 1001 is printed and
    // transmitted, 1002 is neither. It also adds three courses of 1002, two on seat 1 and one on
    // seat 2, with amounts such as 48250.5 and 1234567.89.
    corsiDB.executeScript(
        u"INSERT INTO Province VALUES ('000', 'XX', 'SUPER-PROVINCIA', '00');"
        u"INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione) VALUES ('A', 12, 'Centro di Formazione "
        u"Professionale Valdoria'), ('A', 13, 'Istituto Tecnico Monteverde'), ('B', 5, 'Scuola Edile Sud');"
        u"INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo, Denominazione) VALUES "
        u"('A', 12, 1, 'SL', 'Sede legale'), ('A', 12, 2, 'UL', 'Sede di Borgo Nuovo');"
        u"INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, DenominazioneOp, DomandaStampata, "
        u"DomandaTrasmessa) VALUES (1001, 'A', 12, '000', 1, 'Centro di Formazione Professionale Valdoria', "
        u"1, 1),"
        u"(1002, 'A', 12, '000', 2, 'Centro di Formazione Professionale Valdoria', 0, 0);"
        u"INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo) VALUES "
        u"(1002, 1, 'A', 12, 'SL'), (1002, 2, 'A', 12, 'UL');"
        u"INSERT INTO CorsiProp (NumDoma, SedeInteressata, Corso, TotaleSpesa) VALUES "
        u"(1002, 1, '0001', 48250.5), (1002, 1, '0002', 12000), (1002, 2, '0001', 1234567.89)"_s);
    // The current application is loaded from the database before any window is built.
    CaricaDomandaCorrente(context);

    Seldoma seldoma(context);
    save(seldoma, folder);

    FrmnReg frmnReg(context, impostazioniTrasmissione(context.programFolder()));
    frmnReg.show();
    QCoreApplication::processEvents();
    // The first picture is taken before any request is made.
    frmnReg.grab().save(folder + u"/FrmnReg-attesa.png"_s);
    // This timer is armed before the click and fires after 1 s, earlier than the number service's
    // 1.5 s reply.
    QTimer::singleShot(1000, &frmnReg,
                       [&frmnReg, &folder] { frmnReg.grab().save(folder + u"/FrmnReg-richiesta.png"_s); });
    frmnReg.findChild<QAbstractButton *>(u"CmdnReg"_s)->click();
    frmnReg.hide();

    // Application 1002 is made current before the summary window is built.
    ImpostaDomandaCorrente(context, 1002);
    frmRiepDomanda riepilogo(context);
    save(riepilogo, folder);
    corsiDB.close();
}

void saveApprovedCourses(const QString &folder)
{
    QTemporaryDir programFolder;
    const QString database = programFolder.filePath(u"KX58TORVA.mdb"_s);
    createEmptyDatabase(database);
    SystemServices services({}, {});
    Context context(programFolder.path(), programFolder.filePath(u"FP.ini"_s), services.services());
    Connection &connection = context.DE().CorsiDB();
    connection.open(database, Connection::Mode::Exclusive);
    connection.execute(u"INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione) VALUES "
                       u"('A', 12, 'CENTRO FORMAZIONE EMILIA'), ('B', 7, 'ISTITUTO ROMAGNA LAVORO')"_s);
    connection.execute(u"INSERT INTO TipoCompo (TipoCompo, Descrizione) VALUES ('SL', 'SEDE LEGALE')"_s);
    connection.execute(
        u"INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo, Denominazione, Cap, "
        u"Indirizzo) VALUES ('A', 12, 1, 'SL', 'SEDE CENTRALE', '40121', 'VIA INDIPENDENZA 1')"_s);
    const QStringList corsi{u"OPERATORE SOCIO SANITARIO"_s, u"TECNICO DELLA LOGISTICA"_s,
                            u"ADDETTO ALLA CONTABILITA'"_s};
    // The loop inserts three approved courses for A/12. Parameters bind in the order of the '?'
    // marks; for example, i = 1 gives IdAttivita 190002 and ProgrAttivita "2019-2".
    for (int i = 0; i < corsi.size(); ++i) {
        connection.execute(
            u"INSERT INTO CorsiApprovati (IdAttivita, GrupOpe, Operatore, ProgrAttivita, AnnoInizio, "
            u"Componente, DenCorso, DurataAnnOre, TotIter, Durata, CicloFin) "
            u"VALUES (?, 'A', 12, ?, '2019', 1, ?, 600, 1200, 2, '2014-2020')"_s,
            {190001 + i, u"2019-%1"_s.arg(i + 1), corsi[i]});
    }
    // The same download state, for operator A/12, is shared by the download window and the viewer.
    StatoScaricoCorsi stato{u"A"_s, 12, QString()};

    FrmScaricoDB scarico(context, stato);
    // The wait panel, its label and a 40% progress bar are set by hand, so the picture looks like
    // a download in progress without any network use.
    scarico.findChild<QWidget *>(u"PanAttesa"_s)->show();
    scarico.findChild<QLabel *>(u"LblInf2"_s)->setText(u"... Downloading in corso ... "_s);
    scarico.findChild<QProgressBar *>(u"PrgBar"_s)->setValue(40);
    save(scarico, folder);
    QString idAlbis;
    // The alternative login gets a fixed login address and an empty idAlbis.
    frmMailAggAlbis2 alternativa(u"https://identita.regione.example/albis/login.php"_s, idAlbis);
    save(alternativa, folder);
    FrmCorsiApprovatiScaricati corsiScaricati(context, stato);
    save(corsiScaricati, folder);
    connection.close();
}

void saveOperator(const QString &folder)
{
    ScenaDatabase scena;
    Context &context = scena.context;
    Connection &corsiDB = scena.corsiDB;
    // A single application, 1002, is inserted with every field of the operator card filled, so
    // both tabs show data.
    corsiDB.executeScript(
        u"INSERT INTO Province VALUES ('001', 'VD', 'VALDORIA', '01'), ('002', 'MV', 'MONTEVERDE', '01');"
        u"INSERT INTO TipoOper VALUES ('A', '03', 'ENTE DI FORMAZIONE ACCREDITATO');"
        u"INSERT INTO AttEcono VALUES (85, 'ISTRUZIONE'), (94, 'ATTIVITA ASSOCIATIVE');"
        u"INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione) VALUES ('A', 12, 'CENTRO DI FORMAZIONE "
        u"PROFESSIONALE VALDORIA');"
        u"INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo, Denominazione, Indirizzo) "
        u"VALUES "
        u"('A', 12, 1, 'SL', 'SEDE LEGALE', 'VIA ROMA 1'), ('A', 12, 2, 'UL', 'SEDE DI BORGO NUOVO', "
        u"'PIAZZA GARIBALDI 4');"
        u"INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, DenominazioneOp, TipoOper, "
        u"CodFisc, "
        u"PIva, Corrispondenza, LegNome, LegComNasc, LegProvNasc, LegGGNasc, LegMMNasc, LegAAAANasc, "
        u"ContIBAN, "
        u"ContDesBanca, ContAge, ContIndirAge, ContNumCC, ContIntCC, ProvCCIAA, CodCCIAA, AnnoCCIAA, "
        u"AttEcono, "
        u"DomPrece, GGPrece, MMPrece, AAAAPrece, DomPROV, Direttiva, AnnoDirettiva) VALUES (1002, 'A', 12, "
        u"'001', 1, 'CENTRO DI FORMAZIONE PROFESSIONALE VALDORIA', '03', '80012345678', '01234567890', 1, "
        u"'ROSSI MARIO', 'MONTEVERDE', 'MV', '04', '07', '1961', 'IT60X0542811101000000123456', 'BANCA "
        u"VALDORIANA', '12', 'VIA DEI MILLE 3', '000123456', 'CENTRO DI FORMAZIONE', 'VD', '123456', '1985', "
        u"85, '2019/44', '15', '03', '2019', 'REGIONE VALDORIA', 'BANDO FORMAZIONE CONTINUA', '2018')"_s);
    ImpostaDomandaCorrente(context, 1002);

    // The flag is set before each Operator is built, and a fresh window is made for each value,
    // first editable and then read-only.
    for (const bool stampata : {false, true}) {
        context.domanda().DomandaStampataCorrente = stampata;
        Operator operatore(context);
        auto *schede = operatore.findChild<QTabWidget *>(u"SSTab1"_s);
        for (int scheda = 0; scheda < 2; ++scheda) {
            schede->setCurrentIndex(scheda);
            operatore.show();
            QCoreApplication::processEvents();
            // Worked example: scheda 1 with stampata true gives Operator-2-sola-lettura.png.
            operatore.grab().save(folder + u"/Operator-"_s + QString::number(scheda + 1) +
                                  (stampata ? u"-sola-lettura"_s : QString()) + u".png"_s);
        }
        operatore.hide();
    }
    // A list open, as the screen shows it (the open list is a window of its own).
    if (QGuiApplication::platformName() != u"offscreen") {
        // This runs only on a platform other than offscreen, because the picture is a grab of the
        // whole screen.
        context.domanda().DomandaStampataCorrente = false;
        Operator operatore(context);
        operatore.findChild<QTabWidget *>(u"SSTab1"_s)->setCurrentIndex(1);
        operatore.show();
        auto *attivita = operatore.findChild<QComboBox *>(u"cmbAEco"_s);
        attivita->showPopup();
        // A local 300 ms event loop gives the open list time to appear before the screen is
        // grabbed.
        QEventLoop attesa;
        QTimer::singleShot(300, &attesa, &QEventLoop::quit);
        attesa.exec();
        QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u"/Operator-lista-aperta.png"_s);
        attivita->hidePopup();
        operatore.hide();
    }

    // The two pickers of the birth place, each after a search (TabComu, TabNaz).
    corsiDB.executeScript(
        u"INSERT INTO Province VALUES ('018', 'PV', 'PAVIA', '03'), ('062', 'BN', 'BENEVENTO', '15'),"
        u"('058', 'RM', 'ROMA', '12');"
        u"INSERT INTO Comuni (CodComune, Denominazione, PROV, Cap) VALUES ('058091', 'Roma', '058', '00118'),"
        u"('018144', 'Sant''Angelo Lomellina', '018', '27030'), ('062071', 'Sant''Angelo a Cupolo', '062', "
        u"'82010'), ('058001', 'Affile', '058', '00021'), ('018128', 'Romagnese', '018', '27050');"
        u"INSERT INTO StatiEsteri (CodStato, DenomStato) VALUES ('Z110', 'FRANCIA'), ('Z102', 'AUSTRIA'),"
        u"('Z313', 'COSTA D''AVORIO'), ('Z133', 'SVIZZERA'), ('Z404', 'STATI UNITI D''AMERICA');"_s);
    // The search helper shows the picker, types `testo` into the field named `ricerca`, clicks
    // cmdCerca2 and lets events run. It then saves <objectName>.png and closes the picker with
    // reject().
    const auto pickerDopoRicerca = [&folder](QDialog &picker, const QString &ricerca, const QString &testo) {
        picker.show();
        picker.findChild<QLineEdit *>(ricerca)->setText(testo);
        picker.findChild<QPushButton *>(u"cmdCerca2"_s)->click();
        QCoreApplication::processEvents();
        picker.grab().save(folder + u"/"_s + picker.objectName() + u".png"_s);
        picker.reject();
    };
    {
        // Each picker lives in its own scope, so it is destroyed before the next one is built.
        TabComu picker(context);
        pickerDopoRicerca(picker, u"txtRicComu"_s, u"SANT'ANGELO L"_s);
    }
    {
        TabNaz picker(context);
        pickerDopoRicerca(picker, u"txtRicNaz"_s, u"SVI"_s);
    }
    corsiDB.close();
}

void saveSeats(const QString &folder)
{
    ScenaDatabase scena;
    Context &context = scena.context;
    Connection &corsiDB = scena.corsiDB;
    corsiDB.executeScript(
        u"INSERT INTO Province VALUES ('001', 'VD', 'VALDORIA', '01');"
        u"INSERT INTO Comuni (CodComune, Denominazione, PROV, Cap) VALUES ('A001', 'VALDORIA', '001', "
        u"'10100');"
        u"INSERT INTO TipoCompo VALUES ('SL', 'SEDE LEGALE'), ('UL', 'UNITA'' LOCALE'), ('UO', 'SEDE "
        u"OCCASIONALE');"
        u"INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione) VALUES ('A', 12, 'CENTRO DI FORMAZIONE "
        u"PROFESSIONALE VALDORIA');"
        u"INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo, Denominazione) VALUES "
        u"('A', 12, 1, 'SL', 'SEDE LEGALE'), ('A', 12, 2, 'UL', 'SEDE DI BORGO NUOVO');"
        u"INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, DenominazioneOp) VALUES (1002, "
        u"'A', "
        u"12, '001', 1, 'CENTRO DI FORMAZIONE PROFESSIONALE VALDORIA');"
        u"INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, "
        u"Denominazione, CodComune, Cap, Indirizzo, StatoEstero, CittaEstero, Tel, Fax, Email, Riferimento) "
        u"VALUES (1002, 1, 'A', 12, 'SL', 'SEDE LEGALE', 'A001', '10121', 'VIA ROMA 1', '', '', '0111234', "
        u"'0115678', 'sede@centro.it', 'ROSSI MARIO'), (1002, 2, 'A', 12, 'UL', 'SEDE DI BORGO NUOVO', "
        u"'A001', '10122', 'PIAZZA GARIBALDI 4', '', '', '011999', '', '', 'BIANCHI ANNA')"_s);
    // Application 1002 must be current before the seat windows are built.
    ImpostaDomandaCorrente(context, 1002);
    {
        FrmSedeLeg sede(context);
        sede.show();
        QCoreApplication::processEvents();
        // The legal-seat window is grabbed directly and saves to a fixed name.
        sede.grab().save(folder + u"/FrmSedeLeg.png"_s);
        sede.hide();
    }
    for (const bool stampata : {false, true}) {
        // The flag is set before each Componen is built, so the second window opens read-only and
        // is saved with the -sola-lettura suffix.
        context.domanda().DomandaStampataCorrente = stampata;
        Componen sedi(context);
        sedi.show();
        QCoreApplication::processEvents();
        sedi.grab().save(folder + u"/Componen"_s + (stampata ? u"-sola-lettura"_s : QString()) + u".png"_s);
        sedi.hide();
    }
    // The seat list is built from this choice value, with "2" and true.
    SceltaSede scelta{u"2"_s, true};
    FrmEleSedi elenco(context, scelta);
    elenco.show();
    QCoreApplication::processEvents();
    elenco.grab().save(folder + u"/FrmEleSedi.png"_s);
    elenco.hide();
    corsiDB.close();
}

void saveReassignment(const QString &folder)
{
    ScenaDatabase scena;
    Context &context = scena.context;
    Connection &corsiDB = scena.corsiDB;
    // The script gives application 1002 three seats: 1, 2 and occasional seat 1005, which seats 1
    // and 2 both use. Seat 2 has courses 0001 and 0002, and seat 1 has 0001.
    corsiDB.executeScript(
        u"INSERT INTO Province VALUES ('001', 'VD', 'VALDORIA', '01');"
        u"INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione) VALUES ('A', 12, 'CENTRO DI FORMAZIONE "
        u"PROFESSIONALE VALDORIA');"
        u"INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, DenominazioneOp) VALUES (1002, "
        u"'A', 12, '001', 1, 'CENTRO DI FORMAZIONE PROFESSIONALE VALDORIA');"
        u"INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, "
        u"Denominazione, Indirizzo) VALUES (1002, 1, 'A', 12, 'SL', 'SEDE LEGALE', 'VIA ROMA 1'), "
        u"(1002, 2, 'A', 12, 'UL', 'SEDE DI BORGO NUOVO', 'PIAZZA GARIBALDI 4'), "
        u"(1002, 1005, 'A', 12, 'UO', 'PALESTRA COMUNALE', 'VIA DELLO SPORT 8');"
        u"INSERT INTO CorsiSediOccUtil (GrupOpe, Operatore, Componente, SedeOcc) VALUES ('A', 12, 1, 1005), "
        u"('A', 12, 2, 1005);"
        u"INSERT INTO CorsiProp (NumDoma, SedeInteressata, GrupOpe, Operatore, Corso, DenCorso) VALUES "
        u"(1002, 2, 'A', 12, '0001', 'OPERATORE DELLA RISTORAZIONE'), "
        u"(1002, 2, 'A', 12, '0002', 'TECNICHE DI SALDATURA'), (1002, 1, 'A', 12, '0001', 'CONTABILITA')"_s);
    ImpostaDomandaCorrente(context, 1002);
    {
        Riass riass(context);
        riass.show();
        QCoreApplication::processEvents();
        // The prefixes keep the leading spaces of the list's entry text. A prefix that matches
        // nothing leaves that list unchanged and sends no signal.
        chooseEntry(riass.findChild<QComboBox *>(u"cmbSedeDa"_s), u"  2 -"_s);
        // The steps follow the user's order: source seat, the course option, the course, and then
        // the destination. Each chooseEntry emits activated as a click would.
        riass.findChild<QAbstractButton *>(u"OpzCorso"_s)->click();
        chooseEntry(riass.findChild<QComboBox *>(u"cmbCorso"_s), u"0002"_s);
        chooseEntry(riass.findChild<QComboBox *>(u"cmbSedeA"_s), u" 1005 -"_s);
        // One round of events lets the choices paint before the grab.
        QCoreApplication::processEvents();
        riass.grab().save(folder + u"/Riass.png"_s);
        riass.hide();
    }
    // The destination occasional seat is set in shared state before CompoRes is built.
    context.responsabileSpostamento().SedeOccDestinazione = u"1005"_s;
    {
        CompoRes compoRes(context);
        save(compoRes, folder);
    }

    // The course list of seat 2 on its second course, and the approved-course picker after a search.
    corsiDB.executeScript(
        u"INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo, Denominazione) VALUES "
        u"('A', 12, 2, 'UL', 'SEDE DI BORGO NUOVO');"
        u"INSERT INTO CorsiSediOcc (SedeOcc, Denominazione) VALUES (1005, 'PALESTRA COMUNALE');"
        u"INSERT INTO CorsiApprovati (IdAttivita, GrupOpe, Operatore, ProgrAttivita, ProgrAccorp, DenCorso, "
        u"Componente, SedeOcca, DurataAnnOre, TotIter, Durata, TipoConv, CicloFin, ProvviProgAtt) VALUES "
        u"(190001, 'A', 12, '2019-1', 1, 'OPERATORE SOCIO SANITARIO', 2, NULL, 600, 1200, 2, 'AF', "
        u"'2014-2020', '2019-P1'), "
        u"(190002, 'A', 12, '2019-2', NULL, 'TECNICO DELLA LOGISTICA', 2, NULL, 500, 1000, 2, 'AF', "
        u"'2014-2020', NULL), "
        u"(190003, 'A', 12, '2019-3', 2, 'OPERATORE DELL''ACCOGLIENZA TURISTICA', 2, 1005, 300, 300, 1, "
        u"'CO', '2014-2020', NULL)"_s);
    // Seat 2, course 0002 and the 2014-2020 cycle are set in the course state before EleCorsi is
    // built, so the list opens on that seat's second course.
    context.corsi().impostaSede(1002, u"2"_s, u"SEDE DI BORGO NUOVO"_s);
    context.corsi().impostaCorso(u"0002"_s);
    context.corsi().CicloFinanziarioCorrente = u"2014-2020"_s;
    {
        EleCorsi elenco(context);
        save(elenco, folder);
    }
    TabCorsiApprovati picker(context);
    picker.show();
    // The picker searches for "LOGISTICA", which is part of the name of approved course 190002.
    picker.findChild<QLineEdit *>(u"txtRicDenom"_s)->setText(u"LOGISTICA"_s);
    picker.findChild<QAbstractButton *>(u"cmdCerca2"_s)->click();
    QCoreApplication::processEvents();
    picker.grab().save(folder + u"/TabCorsiApprovati.png"_s);
    picker.reject();
    corsiDB.close();
}

void saveCourseEditor(const QString &folder)
{
    QTemporaryDir programFolder;
    const QString database = programFolder.filePath(u"KX58TORVA.mdb"_s);
    createEmptyDatabase(database);
    SystemServices system({}, {});
    PromptOk prompt;
    // Every message box is answered OK through PromptOk, and the other services come from
    // `system`.
    const Services services = answeredBy(prompt, system.services());
    Context context(programFolder.path(), programFolder.filePath(u"FP.ini"_s), services);
    Connection &corsiDB = context.DE().CorsiDB();
    corsiDB.open(database, Connection::Mode::Exclusive);
    // The script sets up a full chain for province 001: cycle 2014-2020, axis 1, measure 8II,
    // action 2.04.07 with two course names, and one recipient. It then adds courses 0001 and 0002
    // on seat 2 only, so seat 1 has no courses.
    corsiDB.executeScript(
        u"INSERT INTO Province VALUES ('001', 'VD', 'VALDORIA', '01');"
        u"INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, DenominazioneOp) VALUES (1002, "
        u"'A', 12, '001', 1, 'CENTRO DI FORMAZIONE PROFESSIONALE VALDORIA');"
        u"INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, "
        u"Denominazione, Indirizzo) VALUES (1002, 1, 'A', 12, 'SL', 'SEDE LEGALE', 'VIA ROMA 1'), "
        u"(1002, 2, 'A', 12, 'UL', 'SEDE DI BORGO NUOVO', 'PIAZZA GARIBALDI 4');"
        u"INSERT INTO CicloFinanziario VALUES ('2014-2020', 'Programmazione 2014-2020');"
        u"INSERT INTO Asse VALUES ('1', 'Occupazione');"
        u"INSERT INTO Prov_Asse VALUES ('001', '1');"
        u"INSERT INTO Misura VALUES ('1', '8II', 'Orientamento e sostegno all''apprendimento');"
        u"INSERT INTO Prov_Misura VALUES ('001', '1', '8II');"
        u"INSERT INTO Azione VALUES ('1', '8II', '2.04.07', 'Laboratori di recupero e integrazione');"
        u"INSERT INTO Prov_Azione VALUES ('001', '1', '8II', '2.04.07');"
        u"INSERT INTO AzioneDenomCorso VALUES ('1', '8II', '2.04.07', 1, 'LARSA - Formazione / Scuola'), "
        u"('1', '8II', '2.04.07', 2, 'Integrazione di persone portatrici di handicap');"
        u"INSERT INTO Destin VALUES (4, 'Studenti con disabilità');"
        u"INSERT INTO AzioneDestin VALUES ('1', '8II', '2.04.07', 4);"
        u"INSERT INTO CorsiApprovati (IdAttivita, GrupOpe, Operatore, ProgrAttivita, ProgrAccorp, "
        u"Componente, "
        u"DenCorso, TotIter, DurataAnnOre, Durata, TipoConv, CicloFin) VALUES (190001, 'A', 12, '2019-1', 1, "
        u"1, "
        u"'OPERATORE SOCIO SANITARIO', 600, 1200, 2, 'AF', '2014-2020');"
        u"INSERT INTO CorsiProp (NumDoma, SedeInteressata, GrupOpe, Operatore, Corso, CicloFinanziario, "
        u"CodAsse, "
        u"CodMisura, CodAzione, CodQualif, DenCorso, CodDest, CodCert, CodPerc, NumAll, TotOreIter, "
        u"DurataTotIter, CorsoRifC211B, IdAttivita_CorsoRifB111) VALUES (1002, 2, 'A', 12, '0001', "
        u"'2014-2020', '1', '8II', '2.04.07', '', 'LARSA - Formazione / Scuola', 4, 1, 2, 3, 120, 1, '', "
        u"190001), (1002, 2, 'A', 12, '0002', '2014-2020', '1', '8II', '2.04.07', '', "
        u"'Integrazione di persone portatrici di handicap', 4, 1, 1, 1, 200, 1, '', 190001)"_s);
    ImpostaDomandaCorrente(context, 1002);

    SelComp selComp(context);
    // The seat choice is saved before any course editor is built.
    save(selComp, folder);

    // For each shot the helper sets the seat, builds a fresh editor, lets it paint and runs the
    // optional action. It lets the action's effects paint, saves <nome>.png and hides the editor.
    const auto editore = [&](const QString &sede, const QString &nome,
                             const std::function<void(Corsi &)> &azione) {
        // Only the seat code changes between calls; the seat's description is always this fixed
        // text.
        context.corsi().impostaSede(1002, sede, u"SEDE - UL - INDIRIZZO"_s);
        Corsi corsi(context);
        corsi.show();
        QCoreApplication::processEvents();
        if (azione)
            azione(corsi);
        QCoreApplication::processEvents();
        corsi.grab().save(folder + u'/' + nome + u".png"_s);
        corsi.hide();
    };
    const auto scheda = [](Corsi &corsi, int indice) {
        corsi.findChild<QTabWidget *>(u"SSTab1"_s)->setCurrentIndex(indice);
    };
    editore(u"2"_s, u"Corsi-1"_s, {});
    // Corsi-2 is the same stored course as Corsi-1, on the second tab.
    editore(u"2"_s, u"Corsi-2"_s, [&](Corsi &corsi) { scheda(corsi, 1); });
    // Corsi-nuovo clicks cmdInserisci on seat 2 to show the form of a new course.
    editore(u"2"_s, u"Corsi-nuovo"_s,
            [&](Corsi &corsi) { corsi.findChild<QAbstractButton *>(u"cmdInserisci"_s)->click(); });
    // Corsi-nessuno uses seat 1, which the script left without courses.
    editore(u"1"_s, u"Corsi-nessuno"_s, {});
    // The printed flag is set after the four editable shots and stays set for the two read-only
    // shots that follow.
    context.domanda().DomandaStampataCorrente = true;
    editore(u"2"_s, u"Corsi-sola-lettura"_s, {});
    editore(u"2"_s, u"Corsi-sola-lettura-2"_s, [&](Corsi &corsi) { scheda(corsi, 1); });
    corsiDB.close();
}

} // namespace kx::screenshots
